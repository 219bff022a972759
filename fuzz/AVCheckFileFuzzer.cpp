// tmp/AVCheck.dat as the checked-process list loads it, through a save and a load again.
#include <array>

#include "FuzzFolder.h"
#include "antivirus/AVCheckList.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;

    if (size >= AVCheckRecordBytes) {
        const TAVCheckRecord record = DecodeAVCheckRecord(std::span<const std::uint8_t, AVCheckRecordBytes>(data, AVCheckRecordBytes));
        std::array<std::uint8_t, AVCheckRecordBytes> bytes{};
        EncodeAVCheckRecord(record, bytes);
        std::array<std::uint8_t, AVCheckRecordBytes> again{};
        EncodeAVCheckRecord(DecodeAVCheckRecord(bytes), again);
        fuzz::Require(again == bytes);
    }

    folder.Write("tmp/AVCheck.dat", fuzz::Bytes(data, size));
    AVCheckList list;
    list.LoadAVCheck(folder.Path());
    fuzz::Require(list.Count() <= AVCheckSlotCount);
    // What was taken is written and read back as it was.
    if (!list.SaveAVCheck(folder.Path())) return 0;
    AVCheckList again;
    again.LoadAVCheck(folder.Path());
    fuzz::Require(again.Count() == list.Count());
    for (std::size_t i = 0; i < list.Count(); ++i)
        fuzz::Require(again.Slots()[i].ImagePath == list.Slots()[i].ImagePath &&
                      again.Slots()[i].VirlogFile == list.Slots()[i].VirlogFile);
    return 0;
}
