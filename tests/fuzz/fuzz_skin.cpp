// The skin file reader of the engine, any bytes: as a whole file, and packed behind a valid
// header so that the text rules are reached. A skin that reads is always whole (a name, the
// two base colours, every variable replaced, within the limits); a file read from disk
// reads as its bytes do; and a header that does not fit its payload is refused.
#include "check.h"
#include "skin/engine/skinfile.h"
#include "tempfolder.h"

#include <fstream>
#include <string>

namespace {

void requireWhole(const skinfile::Result& result)
{
    if (!result.ok())
        return;
    const skinfile::Skin& skin = result.skin;
    FUZZ_REQUIRE(!skin.name.isEmpty());
    FUZZ_REQUIRE(skin.colour(QPalette::Window).has_value() && skin.colour(QPalette::Button).has_value());
    FUZZ_REQUIRE(!skin.styleSheet.contains(u'@'));
    FUZZ_REQUIRE(skin.vars.size() <= skinfile::kMaxVars);
    for (const skinfile::Var& var : skin.vars)
        FUZZ_REQUIRE(!var.name.isEmpty() && var.name.size() <= skinfile::kMaxNameLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const skinfile::Result direct = skinfile::parse(bytes);
    requireWhole(direct);

    const QByteArray packed = skinfile::pack(bytes);
    const skinfile::Result fromText = skinfile::parse(packed);
    requireWhole(fromText);
    // The same text cut by one byte no longer matches its header.
    if (!packed.isEmpty() && size > 0)
        FUZZ_REQUIRE(skinfile::parse(QByteArrayView(packed).chopped(1)).error != skinfile::Error::None);

    // Through a real file, as the engine reads it.
    const std::string path = fuzzFolder() + "/enjoy.she";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(packed.constData(), packed.size());
    }
    QByteArray read;
    FUZZ_REQUIRE(skinfile::readFile(path.c_str(), read) == skinfile::Error::None);
    FUZZ_REQUIRE(read == packed);
    FUZZ_REQUIRE(skinfile::parse(read).error == fromText.error);
    return 0;
}
