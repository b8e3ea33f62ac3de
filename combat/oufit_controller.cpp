#include "combat/oufit_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

// The outfit store's dressing is not built yet; the match manager still adds the catalogue's
// health bonus for an outfit without this component.
void OufitController::SetOutfit() { qv::Log::Debug("not built yet: OufitController.SetOutfit on " + node()->name); }

void OufitController::AddHelmet() { qv::Log::Debug("not built yet: OufitController.AddHelmet on " + node()->name); }

void OufitController::AddHp() { qv::Log::Debug("not built yet: OufitController.AddHp on " + node()->name); }
