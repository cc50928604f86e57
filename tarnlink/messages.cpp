// tarnlink's one message table.
#include "tarnlink/messages.h"

namespace tarnlink {

constinit const tarnrt::MessageTable kLnkMessages = tarnrt::message_table(kMessageRows);

}  // namespace tarnlink
