#pragma once

#include "app/KorvaneContext.h"
#include "warnings/WarningReporter.h"

namespace korvane {

class TMainForm;
class WindowServices;

// The report step's view of the running program: the main window, the run's figures, the
// detected processes and the mailer beside the executable.
class ProgramWarnings final : public WarningReportHost {
public:
    ProgramWarnings(KorvaneContext& context, TMainForm& mainForm, WindowServices& services)
        : ctx_(context), mainForm_(mainForm), services_(services) {}

    void ShowMailPausing() override;
    void SaveGraphSnapshot(int quality) override;
    ReportFigures CollectReportFigures() override;
    void ExportDetectedList() override;
    bool StartTavrel() override;
    void SetInfo(const std::string& text) override;
    void SetWarning(const std::string& text) override;
    void PlaySound(const std::string& file) override;

private:
    KorvaneContext& ctx_;
    TMainForm& mainForm_;
    WindowServices& services_;
};

}  // namespace korvane
