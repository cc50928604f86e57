// A message list with one planted fault, which must not compile; without a
// plant it compiles, so that each failure is its plant's. Compiled by the
// MessageConstant tests with one -DPLANT_... or none. Each plant is a way to
// a constant that prints with another row's text, or with values its text
// does not take.
#include <string>

#include "tarnrt/diag.h"

namespace planted {

#define PLANTED_MESSAGES(MESSAGE)                                      \
    MESSAGE(ERR_INTERNAL, Error, 0, "Internal error")                  \
    MESSAGE(ERR_UNDEFINED, Error, 1, "Symbol '%s' is not defined", const char*) \
    MESSAGE(LINE_DONE, Line, 0, "%d errors", int)                      \
    PLANTED_ROW(MESSAGE)

#if defined(PLANT_ROW_TEXT_TYPES)
// A row whose text takes a string, listed as taking an int.
#define PLANTED_ROW(MESSAGE) MESSAGE(ERR_PLANTED, Error, 2, "Label '%s' is already defined", int)
#elif defined(PLANT_ROW_NUMBER_TWICE)
// Two rows of one number: a constant of either would be found on one only.
#define PLANTED_ROW(MESSAGE) MESSAGE(ERR_PLANTED, Error, 1, "Symbol '%s' is already external", const char*)
#else
#define PLANTED_ROW(MESSAGE)
#endif

inline constexpr tarnrt::MessageRow kMessageRows[] = {PLANTED_MESSAGES(TARNRT_MESSAGE_ROW)};
#define PLANTED_CONSTANT(...) TARNRT_MESSAGE_CONSTANT(kMessageRows, __VA_ARGS__)
PLANTED_MESSAGES(PLANTED_CONSTANT)
#undef PLANTED_CONSTANT
inline constexpr tarnrt::MessageTable kPlantedMessages = tarnrt::message_table(kMessageRows);

using tarnrt::detail::MessageList;

#if defined(PLANT_OUTSIDE_LIST_NO_ROW)
// A constant of a number no row has.
inline constexpr tarnrt::Line<int> kMsgPlantedNoRow{99};
#elif defined(PLANT_OUTSIDE_LIST_NUMBER)
// A constant of a row's number whose text takes other values.
inline constexpr tarnrt::Error<int> ERR_PLANTED_NUMBER{12};
#elif defined(PLANT_OUTSIDE_LIST_ROW)
// A constant pointed at a row of the list by hand, with other types.
inline constexpr tarnrt::Error<int> ERR_PLANTED_ROW{&kMessageRows[1]};
#elif defined(PLANT_OUTSIDE_LIST_EMPTY)
// A constant with nothing in it.
inline constexpr tarnrt::Error<> ERR_PLANTED_EMPTY{};
#elif defined(PLANT_OUTSIDE_LIST_DEFAULT)
// A constant made by default, as a member or variable would be.
struct Holder {
    tarnrt::Text<> role;
};
inline const Holder kPlantedHolder;
#elif defined(PLANT_BY_HAND_NO_ROW)
// The list's own way to a constant, for a number without a row.
inline constexpr tarnrt::Line<int> kMsgPlantedNoRow =
    MessageList::constant<kMessageRows>(std::type_identity<tarnrt::Line<int>>{}, 99);
#elif defined(PLANT_BY_HAND_OTHER_TYPES)
// The list's own way to a constant, with other types than its row's.
inline constexpr tarnrt::Error<int> ERR_PLANTED_NUMBER =
    MessageList::constant<kMessageRows>(std::type_identity<tarnrt::Error<int>>{}, 1);
#elif defined(PLANT_BY_HAND_FEWER_TYPES)
// The list's own way to a constant, taking fewer values than its row.
inline constexpr tarnrt::Error<> ERR_PLANTED_NUMBER =
    MessageList::constant<kMessageRows>(std::type_identity<tarnrt::Error<>>{}, 1);
#endif

std::string use() {
    std::string s = tarnrt::message_string(kPlantedMessages, ERR_UNDEFINED, "x");
    s += tarnrt::message_string(kPlantedMessages, LINE_DONE, 3);
#if defined(PLANT_CALL_TYPES)
    // A call giving an int where the text takes a string.
    s += tarnrt::message_string(kPlantedMessages, ERR_UNDEFINED, 12);
#elif defined(PLANT_CALL_TOO_FEW)
    // A call giving no value where the text takes one.
    s += tarnrt::message_string(kPlantedMessages, ERR_UNDEFINED);
#elif defined(PLANT_CALL_TOO_MANY)
    // A call giving a value where the text takes none.
    s += tarnrt::message_string(kPlantedMessages, ERR_INTERNAL, "x");
#elif defined(PLANT_BARE_NUMBER_WITH_VALUES)
    // A message with values turned into the bare number a routine answers.
    int number = ERR_UNDEFINED;
    s += std::to_string(number);
#elif defined(PLANT_NUMBER_CHANGED)
    // A copy of a constant given another number.
    tarnrt::Error<const char*> m = ERR_UNDEFINED;
    m.number = 12;
    s += tarnrt::message_string(kPlantedMessages, m, "x");
#endif
    return s;
}

}  // namespace planted

int main() { return int(planted::use().size() == 0); }
