/*
 * Holds the two plot views, one for the buffer record and one for the file record, in a tab
 * widget, and routes each call from the window to the right view. The shown tab decides the active
 * record: OnTabChanged tells Spectra which record is shown, redraws it fully and emits
 * activeChanged and both status texts. Signals from the plots are forwarded only when they come
 * from the active view, except plotFocused, which either view raises. ViewAt maps tab index to
 * view and ViewOf maps a record to its view, sending anything but the file record to the buffer
 * view.
 */
#include "analysis/ui/CSpectrumWnd.h"

#include "analysis/ColourDialogModel.h"
#include "analysis/ui/CSpectrumPlotView.h"
#include "session/Spectra.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane {

CSpectrumWnd::CSpectrumWnd(Spectra& spectra, QWidget* parent)
    : QWidget(parent), spectra_(spectra), tabs_(new QTabWidget(this)),
      buffer_(new CSpectrumPlotView(spectra.buffer)), file_(new CSpectrumPlotView(spectra.file)) {
    // The activeChanged and plotFocused signals carry a CSpectrum pointer; registering the type
    // lets them pass through queued connections.
    qRegisterMetaType<orvane::CSpectrum*>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    tabs_->addTab(buffer_, "BUFFER");
    tabs_->addTab(file_, "FILE");
    for (CSpectrumPlotView* view : {buffer_, file_}) {
        // Both plots start in the same ROI mode, which SetRoiMode keeps in step later.
        view->Plot().SetMode(roiMode_);
        connect(view, &CSpectrumPlotView::cursorMoved, this, [this, view] {
            if (&ActiveView() == view)
                emit cursorMoved();
        });
        connect(view, &CSpectrumPlotView::focused, this, [this, view] { emit plotFocused(&view->Record()); });
        connect(view, &CSpectrumPlotView::cursorStatusChanged, this, [this, view](const QString& text) {
            if (&ActiveView() == view)
                emit cursorStatusChanged(text);
        });
        connect(view, &CSpectrumPlotView::roiStatusChanged, this, [this, view](const QString& text) {
            if (&ActiveView() == view)
                emit roiStatusChanged(text);
        });
    }
    connect(tabs_, &QTabWidget::currentChanged, this, &CSpectrumWnd::OnTabChanged);
    // Called directly once, because adding the tabs leaves the first one current without a later
    // change, so the active record and status texts would otherwise never be set.
    OnTabChanged(tabs_->currentIndex());
}

CSpectrumPlotView& CSpectrumWnd::ViewAt(int index) const {
    // Any index other than 1, including -1 when no tab is current, gives the buffer view.
    return index == 1 ? *file_ : *buffer_;
}

CSpectrumPlotView& CSpectrumWnd::ViewOf(const CSpectrum& record) const {
    return &record == &spectra_.file ? *file_ : *buffer_;
}

CSpectrumPlotView& CSpectrumWnd::View(const CSpectrum& record) {
    return ViewOf(record);
}

CSpectrumPlotView& CSpectrumWnd::ActiveView() {
    return View(*spectra_.active);
}

SpectrumPlot& CSpectrumWnd::Plot(const CSpectrum& record) {
    return View(record).Plot();
}

void CSpectrumWnd::ShowRecord(CSpectrum& record) {
    const int index = &record == &spectra_.file ? 1 : 0;
    if (tabs_->currentIndex() != index)
        tabs_->setCurrentIndex(index); // OnTabChanged follows
    else if (spectra_.active != &record)
        OnTabChanged(index);
}

CSpectrum& CSpectrumWnd::ShownRecord() const {
    return ViewAt(tabs_->currentIndex()).Record();
}

void CSpectrumWnd::OnTabChanged(int index) {
    CSpectrumPlotView& shown = ViewAt(index);
    spectra_.Show(shown.Record());
    // A tab switch asks for a full drawing, because the newly shown record may have changed while
    // hidden.
    shown.RequestFullRedraw();
    shown.Refresh();
    emit activeChanged(spectra_.active);
    emit cursorStatusChanged(shown.CursorStatus());
    emit roiStatusChanged(shown.RoiStatus());
}

void CSpectrumWnd::Tick() {
    ActiveView().Refresh();
}

void CSpectrumWnd::RedrawAll() {
    for (CSpectrumPlotView* view : {buffer_, file_}) {
        view->RequestFullRedraw();
        // update() only schedules a repaint; the hidden view draws fully when it next paints,
        // while the active one also runs Refresh to redraw and resync its scroll bars and status.
        view->update();
    }
    ActiveView().Refresh();
}

void CSpectrumWnd::RunCommand(PlotCommand command) {
    CSpectrumPlotView& view = ActiveView();
    view.Plot().Run(command);
    view.Refresh();
    // cursorMoved is emitted after every command, whether or not the cursor moved, so the
    // information pane always follows.
    emit cursorMoved();
}

bool CSpectrumWnd::CommandChecked(PlotCommand command) const {
    return ViewOf(*spectra_.active).Plot().Checked(command);
}

void CSpectrumWnd::SetRoiMode(RoiMode mode) {
    roiMode_ = mode;
    buffer_->Plot().SetMode(mode);
    file_->Plot().SetMode(mode);
}

DisplayColours CSpectrumWnd::Colours(const CSpectrum& record) const {
    return ViewOf(record).Plot().Colours();
}

void CSpectrumWnd::SetColours(const CSpectrum& record, const DisplayColours& colours) {
    CSpectrumPlotView& view = View(record);
    view.Plot().SetColours(colours);
    view.update();
    if (&view == &ActiveView())
        view.Refresh();
}

void CSpectrumWnd::AdjustColours() {
    CSpectrumPlotView& view = ActiveView();
    ColourDialogModel model(view.Plot());
    // The lambda holds the view by reference; that holds because the dialog runs modally and ends
    // before this function returns.
    model.changed = [&view] { view.Refresh(); };
    CColorDlg dialog(model, picker_, this);
    if (runDialog_)
        runDialog_(dialog);
    else
        dialog.exec();
}

QImage CSpectrumWnd::GrabSpectrum() {
    CSpectrumPlotView& view = ActiveView();
    // The grabbed rectangle starts at the view's origin and has the plot's client size, so the
    // scroll bars are left out.
    return view.grab(QRect(QPoint(0, 0), view.ClientSize())).toImage();
}

QString CSpectrumWnd::CursorStatus() const {
    return ViewOf(*spectra_.active).CursorStatus();
}

QString CSpectrumWnd::RoiStatus() const {
    return ViewOf(*spectra_.active).RoiStatus();
}

} // namespace orvane
