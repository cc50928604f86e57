// The texts of the ladder core's message boxes, as the user sees them.
#pragma once

namespace qelmo {

namespace laddermsg {
inline constexpr const char* SelectPosition = "A position should be selected in the diagram.";
inline constexpr const char* JumpAlone = "The JUMP should be the only control in the end of the line!";
inline constexpr const char* CallAlone = "The CALL should be the only control in the end of the line!";
inline constexpr const char* ReturnAlone = "The RETURN should be the only control in the end of the line!";
inline constexpr const char* InvalidType = "Invalid ControlType in TLadderEditForm::InsertCtrl";
inline constexpr const char* LabelLine = "Invalid position! A label line shouldn't be selected!";
inline constexpr const char* ContactForBranch =
    "Invalid position to insert this component! A contact should be selected!";
inline constexpr const char* NotOnCoil = "Invalid position to insert this component! A coil shouldn't be selected!";
inline constexpr const char* InvalidPosition = "Invalid position to insert this component!";
inline constexpr const char* ReplaceEmpty = "Invalid position! A contact should be selected!";
inline constexpr const char* ShrinkInvalid = "Shrink invalid (not null?\?)!";
inline constexpr const char* DiagramEmpty = "The diagram cannot be empty!";
inline constexpr const char* DeleteLine = "Delete line %d?";
inline constexpr const char* CannotRemove = "This position cannot be removed!";
inline constexpr const char* EofInOtherLine = "DeleteControl: EOF in other then first line?";
inline constexpr const char* NotLastInSegment = "DeleteControl: HLINE isn't the last in the segment?";
inline constexpr const char* FreeControlMissed =
    "Foi chamado 'delete LControl' ao inv\xE9s de 'FreeControl()'.";
inline constexpr const char* TooManyProperties =
    "Excedeu numero de propriedades de um \xFAnico componente de 'Code Block'.";
inline constexpr const char* BadBlockArgument = "Argumento invalido de Code Block.";
inline constexpr const char* BlockSelectorFixed = "N\xE3o pode alterar sele\xE7\xE3o de Code Block.";
// A CALL whose subroutine diagram the build does not have.
inline constexpr const char* SubroutineMissing = "The subroutine diagram ";
inline constexpr const char* SubroutineMissingEnd = " is missing: it is not in the project or its file is gone";
}  // namespace laddermsg

}  // namespace qelmo
