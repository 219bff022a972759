#pragma once

#include "app/KorvaneContext.h"
#include "monitor/MainForm.h"
#include "settings/SettingsForm.h"

namespace korvane {

// The slices of the run's state that the panel and the settings window get: each form sees the
// tables it reads and changes, not the whole run.
inline PanelData PanelSlice(KorvaneContext& run) {
    return {run.ProgramFolder, run.DataFolder, run.Options, run.State,  run.Sampler,
            run.Cpu,           run.Memory,     run.Time,    run.Random, run.Separators};
}

inline SettingsWindowData SettingsSlice(KorvaneContext& run) {
    return {run.Options,
            run.SettingsEffects,
            run.State.Counters.WarningCountdown,
            run.State.Processes,
            run.Bars,
            run.Separators,
            run.Export,
            run.ExportFile};
}

}  // namespace korvane
