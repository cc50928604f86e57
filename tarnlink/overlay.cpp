// The frame overlay: the static frame sections of functions that can never
// be active at the same time share memory. The call pairs of every module
// give a call graph rooted at "._main"; frames at the same longest call depth
// from the root are overlaid on the largest of them.
#include <string>
#include <vector>

#include "tarnlink/allocate.h"
#include "tarnlink/linker.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

struct Node {
    const char* name;            // interned, without the digit after the point
    std::vector<const char*> callees;
    std::vector<int> edges;      // callee nodes (-1: the callee is no frame)
    int first = 0;               // first-visit depth: 1 for the root, 0 when not reached
    int longest = 0;             // longest call depth from the root
};

// A frame name with "0" or "1" right after its leading point names the same
// frame as the name without the digit.
const char* shortened(const char* name) {
    if (name[0] == '.' && (name[1] == '0' || name[1] == '1')) return intern_name(std::string(".") + (name + 2));
    return name;
}

// The section of a frame name; a name beginning with "." is also tried with
// "0" and "1" after the point.
LnkSection* frameSection(Linker& lk, const char* name) {
    if (LnkSection* s = lnk_section_find(lk, name)) return s;
    if (name[0] != '.') return nullptr;
    for (const char* digit : {"0", "1"}) {
        std::string again = std::string(".") + digit + (name + 1);
        if (LnkSection* s = lnk_section_find(lk, again.c_str())) return s;
    }
    return nullptr;
}

class CallGraph {
public:
    int find(const char* name) const {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].name == name) return int(i);
        }
        return -1;
    }
    int make(const char* name) {
        int i = find(name);
        if (i >= 0) return i;
        nodes_.push_back(Node{name, {}, {}, 0, 0});
        return int(nodes_.size()) - 1;
    }
    std::vector<Node>& nodes() { return nodes_; }

    void resolveEdges() {
        for (Node& n : nodes_) {
            n.edges.clear();
            for (const char* c : n.callees) n.edges.push_back(find(c));
        }
    }

    // First-visit depths, depth first in edge order.
    void firstVisit(int root) {
        struct Frame {
            int node;
            size_t edge;
        };
        nodes_[size_t(root)].first = 1;
        std::vector<Frame> stack{{root, 0}};
        while (!stack.empty()) {
            Frame& top = stack.back();
            Node& n = nodes_[size_t(top.node)];
            if (top.edge == n.edges.size()) {
                stack.pop_back();
                continue;
            }
            int c = n.edges[top.edge++];
            if (c < 0 || nodes_[size_t(c)].first != 0) continue;
            nodes_[size_t(c)].first = n.first + 1;
            stack.push_back(Frame{c, 0});
        }
    }

    bool reaches(int from, int target) const {
        std::vector<bool> seen(nodes_.size(), false);
        std::vector<int> todo{from};
        while (!todo.empty()) {
            int n = todo.back();
            todo.pop_back();
            if (n == target) return true;
            if (seen[size_t(n)]) continue;
            seen[size_t(n)] = true;
            for (int c : nodes_[size_t(n)].edges) {
                if (c >= 0 && !seen[size_t(c)]) todo.push_back(c);
            }
        }
        return false;
    }

    // The longest call depth of every node the root reaches (the graph has
    // no cycle by now): relaxed in a topological order.
    void longestPaths(int root) {
        std::vector<int> order;
        std::vector<int> state(nodes_.size(), 0);  // 0 new, 1 open, 2 done
        struct Frame {
            int node;
            size_t edge;
        };
        std::vector<Frame> stack{{root, 0}};
        state[size_t(root)] = 1;
        while (!stack.empty()) {
            Frame& top = stack.back();
            const Node& n = nodes_[size_t(top.node)];
            if (top.edge == n.edges.size()) {
                state[size_t(top.node)] = 2;
                order.push_back(top.node);
                stack.pop_back();
                continue;
            }
            int c = n.edges[top.edge++];
            if (c < 0 || state[size_t(c)] != 0) continue;
            state[size_t(c)] = 1;
            stack.push_back(Frame{c, 0});
        }
        nodes_[size_t(root)].longest = 1;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const Node& n = nodes_[size_t(*it)];
            for (int c : n.edges) {
                if (c >= 0 && nodes_[size_t(c)].longest < n.longest + 1) nodes_[size_t(c)].longest = n.longest + 1;
            }
        }
    }

private:
    std::vector<Node> nodes_;
};

uint64_t sectionSize(const LnkSection* s) {
    uint64_t size = 0;
    for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) size += f->size;
    return size;
}

// The frame section of a node in one overlay pass: with a digit, the digit
// put back after the point.
LnkSection* passSection(Linker& lk, const Node& n, char digit) {
    if (!digit) return lnk_section_find(lk, n.name);
    std::string name = std::string(".") + digit + (n.name[0] == '.' ? n.name + 1 : n.name);
    return lnk_section_find(lk, name.c_str());
}

void overlay(Linker& lk, std::vector<Node>& nodes, char digit) {
    std::vector<bool> handled(nodes.size(), false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].longest <= 0 || handled[i]) continue;
        // The set lists the nodes found later first and the starting node last.
        std::vector<LnkSection*> set;
        for (size_t j = i; j < nodes.size(); ++j) {
            if (handled[j] || nodes[j].longest != nodes[i].longest) continue;
            LnkSection* s = passSection(lk, nodes[j], digit);
            if (!s) continue;
            handled[j] = true;
            set.insert(set.begin(), s);
        }
        if (set.size() < 2) continue;
        LnkSection* target = set.front();
        for (LnkSection* s : set) {
            if (sectionSize(s) > sectionSize(target)) target = s;
        }
        for (LnkSection* s : set) {
            if (s != target) s->overlayTarget = target;
        }
    }
}

}  // namespace

void lnk_frame_overlay(Linker& lk) {
    CallGraph graph;
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (m->state != MODULE_OBJECT && m->state != MODULE_MEMBER) continue;
        for (LnkXrefPair* p = m->xrefPairs; p; p = p->next) {
            LnkSection* caller = frameSection(lk, p->caller);
            if (!caller) return lnk_report_error(lk, LERR_FRAME_NOT_FOUND, p->caller);
            LnkSection* callee = frameSection(lk, p->callee);
            if (!callee) return lnk_report_error(lk, LERR_FRAME_NOT_FOUND, p->callee);
            if (caller == callee) return lnk_report_error(lk, LERR_FRAME_RECURSION, p->caller, p->caller);
            int n = graph.make(p->caller);
            graph.nodes()[size_t(n)].callees.push_back(p->callee);
        }
    }
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            if (s->fragments && (s->fragments->flags & TCOFF_S_FRAME)) graph.make(shortened(s->name));
        }
    }
    std::vector<Node>& nodes = graph.nodes();
    int root = graph.find(intern_name("._main"));
    if (root < 0) {
        if (!nodes.empty()) lnk_report_error(lk, LERR_FRAME_NOT_FOUND, "._main");
        return;
    }
    graph.resolveEdges();
    graph.firstVisit(root);
    // A call to a frame met earlier on the way down is recursion when that
    // frame leads back to the caller.
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (int c : nodes[i].edges) {
            if (c < 0 || nodes[size_t(c)].first == 0 || nodes[size_t(c)].first >= nodes[i].first) continue;
            if (graph.reaches(c, int(i))) {
                return lnk_report_error(lk, LERR_FRAME_RECURSION, nodes[i].name, nodes[size_t(c)].name);
            }
        }
    }
    for (const Node& n : nodes) {
        if (n.first == 0) lnk_report_warning(lk, LWARN_FRAME_UNREFERENCED, n.name);
    }
    graph.longestPaths(root);
    // A kind with RAM banks overlays the frames of each bank apart.
    const ObjectKind* kind = object_kind(lk.run.magic);
    if (kind && kind->overlayBanks) {
        for (const char* bank = kind->overlayBanks; *bank; ++bank) overlay(lk, nodes, *bank);
    } else {
        overlay(lk, nodes, 0);
    }
}

}  // namespace tarnlink
