/*
 * Turns the core's message boxes and file choosers into non-interactive answers: each message is
 * echoed to the error stream with the program name, the agree flag fixes every reply, and the
 * chooser returns whatever AnswerFileChooser last stored.
 */
#include "cli/CliHost.h"

namespace orvane {

int CliHost::MessageBox(const std::string& text, const std::string& caption, MessageIcon,
                        MessageButtons buttons) {
    err_ << program_ << ": " << (caption.empty() ? "" : caption + ": ") << text << "\n";
    switch (buttons) {
    case MessageButtons::Ok:
        return kAnswerOk;
    case MessageButtons::OkCancel:
        return agree_ ? kAnswerOk : kAnswerCancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return agree_ ? kAnswerYes : kAnswerNo;
    }
    // Only reached for a button value outside the cases above; Cancel is the refusing answer.
    return kAnswerCancel;
}

std::optional<std::string> CliHost::ChooseFile(const FileDialogRequest&) {
    return chosenFile_;
}

} // namespace orvane
