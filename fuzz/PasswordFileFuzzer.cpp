// settings.dat: any bytes are a match or a mismatch, and a matching password is stored again as
// the same bytes' meaning.
#include "FuzzFolder.h"
#include "settings/PasswordFile.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PasswordFileRead read = DecodePasswordFile(fuzz::Bytes(data, size));
    if (!read.Ok()) return 0;
    if (!CheckStoredPassword(read.Password).empty()) return 0;
    const PasswordFileRead again = DecodePasswordFile(EncodePasswordFile(read.Password));
    fuzz::Require(again.Ok() && again.Password == read.Password);
    return 0;
}
