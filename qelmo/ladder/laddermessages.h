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
// An insert that would take a line beyond the largest rung (after the limit).
inline constexpr const char* LineFullColumns = "This line is full! A rung has at most %d columns.";
inline constexpr const char* LineFullRows = "This line is full! A rung has at most %d rows.";
inline constexpr const char* DeleteLine = "Delete line %d?";
inline constexpr const char* CannotRemove = "This position cannot be removed!";
inline constexpr const char* EofInOtherLine = "DeleteControl: EOF in other then first line?";
inline constexpr const char* NotLastInSegment = "DeleteControl: HLINE isn't the last in the segment?";
inline constexpr const char* FreeControlMissed =
    "Foi chamado 'delete LControl' ao inv\xE9s de 'FreeControl()'.";
inline constexpr const char* TooManyProperties =
    "Excedeu numero de propriedades de um \xFAnico componente de 'Code Block'.";
inline constexpr const char* BadBlockArgument = "Argumento invalido de Code Block.";
// A coil on what it cannot drive, at its cell when the diagram is built.
inline constexpr const char* CoilCannotDrive = "Coil can't drive an input or a constant";
// A label the build refuses at its cell: one without a name ("?"), and one
// named as an earlier label of the diagram ("Label FILL is already the label
// of rung 3").
inline constexpr const char* LabelWithoutName = "Label has no name: name it, and the jumps that lead to it";
inline constexpr const char* LabelNamedTwice = "Label ";
inline constexpr const char* LabelNamedTwiceRung = " is already the label of rung ";
inline constexpr const char* BlockSelectorFixed = "N\xE3o pode alterar sele\xE7\xE3o de Code Block.";
// The build's warning on rungs that can never run: "Rung 3" or "Rungs 3 to
// 7", the text, the rung that always returns or jumps and how.
inline constexpr const char* NeverReachedOne = "Rung ";
inline constexpr const char* NeverReachedMany = "Rungs ";
inline constexpr const char* NeverReachedTo = " to ";
inline constexpr const char* NeverReached = " can never be reached: rung ";
inline constexpr const char* AlwaysReturns = " always returns";
inline constexpr const char* AlwaysJumps = " always jumps";
// The build's error on a call of a diagram that is no subroutine of the
// project: the text around the called name.
inline constexpr const char* CalledDiagram = "Called diagram ";
inline constexpr const char* NotInProject = " is not a subroutine of the project";
inline constexpr const char* FileGone = " is missing: the project names it, but its file is gone";
// The same said of a diagram entry whose file is gone, when no call says it.
inline constexpr const char* Diagram = "Diagram ";
// Save As of a subroutine diagram: the question whether its calls follow
// ("Reject.qld was saved as Eject.qld. The project's diagrams call Reject
// 2 times. Make them call Eject?"), and the diagrams that could not be read.
inline constexpr const char* RenamedSavedAs = " was saved as ";
inline constexpr const char* RenamedCallsIt = ". The project's diagrams call ";
inline constexpr const char* RenamedOnce = " once";
inline constexpr const char* RenamedTimes = " times";
inline constexpr const char* RenamedFollow = ". Make them call ";
inline constexpr const char* RenamedNotRead = "These diagrams could not be read, and may still call ";
inline constexpr const char* RenamedCaption = "Save As";
}  // namespace laddermsg

}  // namespace qelmo
