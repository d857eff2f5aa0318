// Bounded reading of the atoms a host hands the event input: every walk stays
// inside the sizes the host's headers give, so a broken sequence ends the walk
// instead of reading past its buffer.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

// The events of a sequence in their order, each one lying wholly inside the
// sequence's size. A null sequence (an unconnected port) has none.
class EventWalk {
public:
    explicit EventWalk(const LV2_Atom_Sequence* sequence);
    // The next event, or null at the end or at the first event that does not
    // fit what is left of the sequence.
    const LV2_Atom_Event* next();

private:
    const uint8_t* position = nullptr;
    const uint8_t* end = nullptr;
};

// The value of property `key` of an object atom, when the object holds it and
// the value lies inside the object; null otherwise.
const LV2_Atom* objectProperty(const LV2_Atom_Object* object, LV2_URID key);

// The URIDs of the number types a host may use for a value.
struct NumberTypes {
    LV2_URID atomFloat;
    LV2_URID atomDouble;
    LV2_URID atomInt;
    LV2_URID atomLong;
};

// A number atom (float, double, int or long) as a double; false for any other
// type or a body too short for its type.
bool readNumber(const LV2_Atom* atom, const NumberTypes& types, double& value);
