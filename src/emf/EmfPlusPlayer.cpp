#include "emf/EmfPlusPlayer.h"

namespace PDF::Emf {

// EMF+ records are not interpreted yet; their metafiles are drawn from the GDI records they carry.
std::unique_ptr<IEmfPlusPlayer> CreateEmfPlusPlayer(const EmfPlusContext& /*context*/) {
    return nullptr;
}

}  // namespace PDF::Emf
