/*
 * Implements the host calls over Qt's modal dialogs, each parented to the main window when one is
 * set. Message boxes map the program's icon and button kinds onto QMessageBox and map its answer
 * back to the host's constants. Folder and file choosers wrap QFileDialog, and the spectrum tag
 * comes from CDialogTag. The program's own dialogs run through the callbacks the shell stored with
 * SetDialog. Every call blocks until the user answers.
 */
#include "base/ui/QtHost.h"

#include "base/ui/CDialogTag.h"

#include <QFileDialog>
#include <QMessageBox>

namespace orvane {

int QtHost::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case MessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Program:
        // Without a parent window there is no icon to copy, so the box shows none.
        if (parent_)
            box.setIconPixmap(parent_->windowIcon().pixmap(48, 48));
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    // Cancel, and any result other than OK, Yes or No, counts as Cancel.
    default:
        return kAnswerCancel;
    }
}

void QtHost::RunDialog(DialogKind kind) {
    const auto it = dialogs_.find(kind);
    // A kind that was never registered, or one registered with an empty function, does nothing.
    if (it != dialogs_.end() && it->second)
        it->second();
}

bool QtHost::ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent_, QString::fromStdString(title), QString::fromStdString(start), QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled; chosen keeps its old value.
    if (folder.isEmpty())
        return false;
    chosen = folder.toStdString();
    return true;
}

std::optional<std::string> QtHost::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialPath));
    QStringList filters;
    for (const std::string& filter : request.filters)
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (request.mode == FileDialogRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suffix is appended when the typed name has none.
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancelling, or accepting with nothing selected, yields no file; otherwise the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtHost::AskSpectrumTag(const std::string& initial) {
    CDialogTag dialog(QString::fromStdString(initial), parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The tag comes back as typed, which may be empty, and at most 100 characters long.
    return dialog.Tag().toStdString();
}

} // namespace orvane
