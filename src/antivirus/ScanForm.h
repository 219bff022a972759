#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "antivirus/Antivirus.h"
#include "antivirus/ScanLog.h"
#include "ui/BuiltOnShow.h"

namespace Ui {
class TScanForm;
}

namespace korvane {

class DialogServices;
class PanelServices;

// Waits for the log of a running antivirus scan, shows it and offers to mark the executable as checked.
class TScanForm : public BuiltOnShow<QWidget>, public ScanWindowHost {
    Q_OBJECT

public:
    // The scan window exists before the antivirus subsystem, which shows its scans here; it marks
    // the checked executables in the subsystem's list.
    TScanForm(AVCheckList& checkList, Clock& clock, std::filesystem::path dataFolder,
              DialogServices& services, PanelServices& panel, QWidget* parent = nullptr);
    ~TScanForm() override;

    // ScanWindowHost: a started scan takes the window over, prepared afresh when it is shown.
    void ShowScan(ScanStart start) override;
    void ShowMessageDialog(const std::string& text) override;

    void TimerUpdateTimer();
    void BitBtnOkClick();
    void BitBtnMarkClick();
    const ScanLog& Log() const { return log; }

signals:
    // A process scan has ended with a problem reported in the scanned file.
    void ProblemFound(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void BuildContents() override;

private:
    void FormShow();
    void FormClose();
    void PrepareScanLog();
    void AddLines(const std::vector<std::string>& lines);
    void ShowButtons();

    AVCheckList& checkList;
    Clock& clock;
    std::filesystem::path dataFolder;
    DialogServices& services;
    PanelServices& panel;
    std::unique_ptr<Ui::TScanForm> ui;
    ScanLog log;
    QTimer TimerUpdate;
    std::unique_ptr<StartedProgram> scanner;
    std::string productName;
    // The full path of the executable scanned, which a mark records.
    std::string itemsPath;
    // The scan log's file name in the log folder; its label may show it cut.
    std::string logFileName;
};

}  // namespace korvane
