#pragma once

#include <filesystem>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "common/ProgramFolders.h"
#include "common/RandomSource.h"
#include "cpu/CpuLog.h"
#include "cpu/CpuSampler.h"
#include "cpu/CpuStatistics.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "monitor/MemoryStatistics.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorTable.h"
#include "platform/Platform.h"
#include "processes/FileProperties.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessList.h"
#include "settings/ExportCommandLine.h"
#include "settings/ExportSettings.h"
#include "settings/Settings.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsFile.h"

namespace korvane {

// The tables and figures of one run, created first by the program entry and handed to the
// windows and subsystems that use them. Each table has this one owner; the subsystems that act on
// them are built after it.
struct KorvaneContext {
    KorvaneContext(const ProgramFolders& folders, Platform& platform, Clock& clock, RandomSource& random,
                   NumberSeparators separators, const KorvaneCommandLine& commandLine = {})
        : ProgramFolder(folders.Program),
          DataFolder(folders.Data),
          OS(platform),
          Time(clock),
          Random(random),
          Separators(separators),
          Sampler(platform),
          Cpu(Sampler, separators),
          Memory(platform, clock, separators),
          CPULog(DataFolder, platform, separators),
          Export(WithCommandLine(ExportFile.Load(), commandLine)) {}

    // The files that come with the program, and where the run writes its own.
    std::filesystem::path ProgramFolder;
    std::filesystem::path DataFolder;
    ProgramFolders Folders() const { return {ProgramFolder, DataFolder}; }
    Platform& OS;
    Clock& Time;
    RandomSource& Random;
    NumberSeparators Separators;
    FilePropertiesReader FileProperties{OS, Separators};

    Settings Options;
    SettingsStore SettingsFile{DataFolder / SettingsFileName};
    // The notifications' and the metrics endpoint's options: export.ini, then the command line.
    ExportSettingsStore ExportFile{DataFolder / ExportFileName};
    MonitorState State;
    CpuSampler Sampler;
    CpuStatistics Cpu;
    // What the options do outside their record; the session and the settings window act through it.
    SettingsActions SettingsEffects{OS, Folders(), Options, SettingsFile, Cpu};
    MemoryStatistics Memory;
    CpuLog CPULog;
    MonitorTable Monitors;
    DetectedCache Detected;
    DetectedEventLog EventLog;
    ProcessBarTable Bars;
    ProcessList ProcList;
    std::string CPUName;
    ExportSettings Export;
};

}  // namespace korvane
