#pragma once

#include <filesystem>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "common/RandomSource.h"
#include "cpu/CpuLog.h"
#include "cpu/CpuSampler.h"
#include "cpu/CpuStatistics.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "monitor/MemoryStatistics.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorTable.h"
#include "monitor/SubsystemSeams.h"
#include "platform/Platform.h"
#include "processes/FileProperties.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessList.h"
#include "processes/ProcessSnapshot.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace korvane {

// Everything one run of the monitor owns, created once by the program entry and handed to
// the windows that use it. Each table has this one owner.
struct KorvaneContext {
    KorvaneContext(std::filesystem::path programFolder, Platform& platform, Clock& clock,
                   RandomSource& random, NumberSeparators separators, SubsystemSeams& seams)
        : ProgramFolder(std::move(programFolder)),
          OS(platform),
          Time(clock),
          Random(random),
          Separators(separators),
          Seams(seams),
          Sampler(platform),
          Cpu(Sampler, separators),
          Memory(platform, clock, separators),
          CPULog(ProgramFolder, platform, separators),
          Snapshot(platform, clock, separators, ProgramFolder, Options, Seams, Bars, ProcList,
                   State.Processes) {}

    std::filesystem::path ProgramFolder;
    Platform& OS;
    Clock& Time;
    RandomSource& Random;
    NumberSeparators Separators;
    // The subsystems' steps of the start-up, the cycle and the close.
    SubsystemSeams& Seams;
    FilePropertiesReader FileProperties{OS, Separators};

    Settings Options;
    SettingsStore SettingsFile{ProgramFolder / SettingsFileName};
    MonitorState State;
    CpuSampler Sampler;
    CpuStatistics Cpu;
    MemoryStatistics Memory;
    CpuLog CPULog;
    MonitorTable Monitors;
    DetectedCache Detected;
    DetectedEventLog EventLog;
    ProcessBarTable Bars;
    ProcessList ProcList;
    ProcessSnapshot Snapshot;
    std::string CPUName;
};

}  // namespace korvane
