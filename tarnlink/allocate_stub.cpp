// Allocation as far as it is built: the group containers and the placement
// commands. Frame overlay, placement of the spaces, final symbol values and
// the define commands come with the placement module; until then the link
// stops cleanly here, before any address is given.
#include "tarnlink/commands.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"

namespace tarnlink {

void lnk_allocate() {
    lnk_groups_create();
    lnk_placement_commands();
    lnk_report_fatal(LFATAL_TEXT, "Section placement is not available in this version");
}

}  // namespace tarnlink
