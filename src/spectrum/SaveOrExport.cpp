/*
 * Runs one save or export: asks for a path, confirms overwriting an existing file, asks for the
 * record's tag, then hands the record to the file writer or the exporter. The last chosen path is
 * remembered as the next dialog's starting point, and an optional repaint callback runs after each
 * write attempt.
 */
#include "spectrum/SaveOrExport.h"

#include "base/Host.h"
#include "model/AcquisitionFigures.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumExporter.h"
#include "spectrum/SpectrumFileText.h"
#include "spectrum/SpectrumFileWriter.h"

namespace orvane {

SaveOrExport::SaveOrExport(Host& host, SpectrumFileWriter& writer, SpectrumExporter& exporter)
    : host_(host), writer_(writer), exporter_(exporter) {}

// Returns false when the dialog is cancelled or overwriting declined, otherwise the writer's or
// exporter's result. Only CsvHard and ChnHard export hard counts; any other non-save, non-CSV
// command exports CHN soft counts.
bool SaveOrExport::Run(SpectrumFileCommand command, CSpectrum& active) {
    const bool save = command == SpectrumFileCommand::Save;
    const bool csv = command == SpectrumFileCommand::CsvHard || command == SpectrumFileCommand::CsvSoft;
    const bool hard = command == SpectrumFileCommand::CsvHard || command == SpectrumFileCommand::ChnHard;

    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialPath = rememberedPath_;
    if (save) {
        request.title = "Save Spectrum As...";
        request.filters = {"Orvane Spectrum (*.qxs)"};
        request.defaultExtension = "qxs";
    } else {
        request.title = "Export Spectrum As...";
        request.filters = {csv ? "CSV File (*.csv)" : "CHN File (*.chn)"};
    }
    const std::optional<std::string> chosen = host_.ChooseFile(request);
    if (!chosen || chosen->empty())
        return false;
    // Only a save goes through WithDefaultExtension; the path is remembered even if overwriting is
    // then declined.
    const std::string path = save ? WithDefaultExtension(*chosen, "qxs") : *chosen;
    rememberedPath_ = path;

    if (PathExists(path) &&
        host_.MessageBox(spectrum_text::kOverwriteQuestion, spectrum_text::kWarningCaption,
                         MessageIcon::Exclamation, MessageButtons::OkCancel) != kAnswerOk)
        return false;

    const std::optional<std::string> tag = host_.AskSpectrumTag(active.Tag());
    // The tag is set before writing, so it stays changed even if the write fails; a cancelled
    // prompt replaces it with the image's start text.
    active.SetTag(tag ? *tag : StartText(active.Image()));

    bool written = false;
    if (save)
        written = writer_.Save(active, path);
    else if (csv)
        written = exporter_.ExportCsv(active, path, hard);
    else
        written = exporter_.ExportChn(active, path, hard);
    // Runs whether or not the write succeeded.
    if (repaint_)
        repaint_();
    return written;
}

} // namespace orvane
