// A sign-in reply made up for testers: their account, amid sample settings, ads and groups. It names no API,
// router or log address, so that it cannot replace the stored ones.
#pragma once

#include "client/ostrel_api/model/replies.h"
#include "client/tarvikvpn/models/debug_records.h"

namespace tarvikvpn {

api::UserLoginResponse simulatedReply(const DebugAppFunctionModel& account);

}  // namespace tarvikvpn
