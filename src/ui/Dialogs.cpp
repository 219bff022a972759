#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QMessageBox>
#include <memory>

#include "platform/DesktopOpener.h"
#include "ui/CommonTexts.h"
#include "ui/MegerositForm.h"
#include "ui/SoundPlayer.h"
#include "ui/UzenetForm1.h"

namespace korvane {

void TDialogs::PlaySound(const std::string& file) { sounds_.PlaySoundFile(file); }

bool TDialogs::SoundsEnabled() const { return sounds_.SoundsEnabled(); }

void TDialogs::SetSoundsEnabled(bool on) { sounds_.SetSoundsEnabled(on); }

// The further message and question windows are top-level windows like the program's first ones.
void TDialogs::ShowMessageDialog(const std::string& text) {
    if (ending_) {
        qWarning("%s", text.c_str());
        return;
    }
    if (!gate_.TryOpen(text)) return;
    if (message_.isVisible()) {
        // Another message is open: this one gets a window of its own with the same look.
        TUzenetForm1 second(sounds_);
        second.SetMessage(text);
        second.exec();
    } else {
        message_.SetMessage(text);
        message_.exec();
    }
    gate_.Closed(text);
}

void TDialogs::ShowMessageWithoutWaiting(const std::string& text) {
    if (ending_) {
        qWarning("%s", text.c_str());
        return;
    }
    if (!gate_.TryOpen(text)) return;
    auto* window = new TUzenetForm1(sounds_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->SetMessage(text);
    QObject::connect(window, &QDialog::finished, window, [this, text] { gate_.Closed(text); });
    window->show();
}

bool TDialogs::AskQuestion(const std::string& text) {
    if (ending_ || !gate_.TryOpen(text)) return false;
    std::unique_ptr<TMegerositForm> second;
    TMegerositForm* window = &question_;
    if (window->isVisible()) {
        second = std::make_unique<TMegerositForm>(sounds_);
        window = second.get();
    }
    window->SetMessage(text);
    window->exec();
    const bool answer = window->QuestionAnswer();
    gate_.Closed(text);
    return answer;
}

void TDialogs::ShowStandardMessage(const std::string& text) {
    if (ending_) {
        qWarning("%s", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Warning, ProductName, QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool TDialogs::ShellOpen(const std::string& target) {
    const QString path = QString::fromStdString(target);
    // The desktop opener reports success once it has started, even for a file that is not there:
    // a missing file or folder is a failure here, so the caller can say so.
    if (!path.contains("://") && !QFileInfo::exists(path)) return false;
    return OpenWithDesktop(target);
}

}  // namespace korvane
