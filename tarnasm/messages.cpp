// tarnasm's one message table.
#include "tarnasm/messages.h"

namespace tarnasm {

using tarnrt::MessageRow;
using tarnrt::row;

namespace {

constexpr MessageRow kRows[] = {
#define MESSAGE TARNRT_MESSAGE_ROW
#include "tarnasm/messages.def"
#undef MESSAGE
};

}  // namespace

constinit const tarnrt::MessageTable kAsmMessages = tarnrt::message_table(kRows);

}  // namespace tarnasm
