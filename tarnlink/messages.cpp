// tarnlink's one message table.
#include "tarnlink/messages.h"

namespace tarnlink {

using tarnrt::MessageRow;
using tarnrt::row;

namespace {

constexpr MessageRow kRows[] = {
#define MESSAGE TARNRT_MESSAGE_ROW
#include "tarnlink/messages.def"
#undef MESSAGE
};

}  // namespace

constinit const tarnrt::MessageTable kLnkMessages = tarnrt::message_table(kRows);

}  // namespace tarnlink
