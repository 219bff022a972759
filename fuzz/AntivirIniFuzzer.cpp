// antivir.ini as a scan reads it from the program folder.
#include "FuzzFolder.h"
#include "antivirus/AntivirIni.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;
    folder.Write("antivir.ini", fuzz::Bytes(data, size));
    TAntivirInfo info{.Name = "CLAMAV"};
    LoadAntivirIni(PortableFolders(folder.Path()), "CLAMAV", info);
    // The parameters come from one line each: no line break gets into a command.
    for (const std::string* text : {&info.FileScanParams, &info.MemScanParams})
        fuzz::Require(text->find('\n') == std::string::npos);
    return 0;
}
