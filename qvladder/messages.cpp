// qvladder's one message table.
#include "qvladder/messages.h"

namespace qvladder {

using tarnrt::MessageRow;

namespace {

constexpr MessageRow kRows[] = {
#define MESSAGE TARNRT_MESSAGE_ROW
#include "qvladder/messages.def"
#undef MESSAGE
};

}  // namespace

constinit const tarnrt::MessageTable kQvMessages = tarnrt::message_table(kRows);

}  // namespace qvladder
