// qvladder's one message table.
#include "qvladder/messages.h"

namespace qvladder {

constinit const tarnrt::MessageTable kQvMessages = tarnrt::message_table(kMessageRows);

}  // namespace qvladder
