// The checker's reading of a program or library file from its bytes: any file, cut or forged, gives
// facts without a read past its end, and an export or a version block is only ever found in a PE
// image, the block naming one program at most.
#include "pe_facts.h"
#include "fuzz_input.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes in a block of exactly their size, so that ASan sees a read past the file.
    std::unique_ptr<unsigned char[]> file(new unsigned char[size > 0 ? size : 1]);
    if (size > 0)
        memcpy(file.get(), data, size);
    const PeFacts facts = ReadPeFacts(file.get(), size);
    REQUIRE(facts.bits == 0 || facts.bits == 32 || facts.bits == 64);
    REQUIRE(facts.isPe || (facts.bits == 0 && !facts.exportsSendMail && !facts.carriesSignature));
    const bool named = VersionInternalNameIs(file.get(), size, "ostrimo");
    REQUIRE(facts.isPe || !named);
    REQUIRE(!(named && VersionInternalNameIs(file.get(), size, "Vantrel")));
    return 0;
}
