#include "qelmo/shell/screenpick.h"

namespace qelmo {

bool PickDefineForScreenItem(ScreenPickHost& host, FCommand& field, int row) {
    std::vector<ScreenPickAttribute> properties;
    properties.reserve(field.Attribs.size());
    for (const CMD_ATTRIB& a : field.Attribs) {
        const ATT_TYPE& v = a.Value;
        properties.push_back({a.Name, std::vector<int>(v.Types.begin(), v.Types.end()), v.TypeSlot, v.Text, v.Kind,
                              v.Index});
    }
    if (!PickDefineForScreenItem(host, properties, row)) return false;
    for (size_t i = 0; i < properties.size(); ++i) {
        ATT_TYPE& v = field.Attribs[i].Value;
        v.TypeSlot = properties[i].TypeSlot;
        v.Text = properties[i].Text;
        v.Kind = properties[i].Kind;
        v.Index = properties[i].Index;
    }
    return true;
}

}  // namespace qelmo
