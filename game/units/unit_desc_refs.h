#pragma once
// How a saved record names its unit description. A description pointer is no value that can stand
// in a 32-bit field of a saved image, so the owner of the image (the savegame) supplies the scheme:
// the reference it writes for a description, and the description a reference stands for when it is
// read back (its relocation table). A reference of 0 and a null description stand for each other and
// never reach the scheme.
#include <cstdint>

class UnitDesc;

class UnitDescRefs {
  public:
    virtual ~UnitDescRefs() = default;
    // The reference written for a description; 0 writes the record as an empty one.
    virtual uint32_t refOf(const UnitDesc& desc) const = 0;
    // The description that a saved reference (never 0) stands for; null when it is unknown.
    virtual const UnitDesc* descOf(uint32_t ref) const = 0;
};
