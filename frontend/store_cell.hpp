#pragma once
// A cell of a store strip: what the strip needs of a bow cell (BowUI) or an outfit cell alike.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

class StoreCell : public qv::Behaviour {
public:
    int ID = 0;              // bow id, or outfit id (from 1)
    qv::Ref<qv::Node> pick;  // where the cell's info bubble sits
    // The spin's colours: every candidate looks alike while the frame runs, and shows what it
    // is again when the spin ends.
    virtual void SetColorBeforeRandom() {}
    virtual void SetColorBow() {}
};
