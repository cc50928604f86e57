// tarnasm's one message table.
#include "tarnasm/messages.h"

namespace tarnasm {

constinit const tarnrt::MessageTable kAsmMessages = tarnrt::message_table(kMessageRows);

}  // namespace tarnasm
