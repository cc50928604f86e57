// Between the passes: runs are closed, deferred branches are relaxed until
// their sizes settle, runs are merged, and the sections are laid out and get
// their pass-2 buffers. After the layout no location changes.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/expr.h"
#include "tarnasm/messages.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace detail {
void section_run_close(Assembler& a, AsmSection* s);
}  // namespace detail

using namespace detail;

bool BranchOutcome::operator<(const BranchOutcome& o) const {
    if (section != o.section) return std::less<const AsmSection*>()(section, o.section);
    return location < o.location;
}

namespace {

void buildDependents(Assembler& a) {
    a.relax.dependents.clear();
    for (SymbolLink* e = dependent_equates(a); e; e = e->next) {
        AsmSymbol* equate = e->symbol;
        for (SymbolLink* l = equate->depends; l; l = l->next) {
            auto& list = a.relax.dependents[l->symbol];
            if (std::find(list.begin(), list.end(), equate) == list.end()) list.push_back(equate);
        }
    }
}

// The equates that depend on a moved label follow it.
void moveDependents(Assembler& a, const AsmSymbol* label, int32_t delta) {
    if (a.relax.dependents.empty()) return;
    auto it = a.relax.dependents.find(label);
    if (it == a.relax.dependents.end()) return;
    for (AsmSymbol* equate : it->second) {
        if (equate->tree) {
            AsmExprValue v;
            if (expr_evaluate_tree(a, v, equate->tree) == 0) {
                equate->cls = v.cls;
                equate->type = v.type;
                equate->value = v.value;
                equate->section = v.section;
            }
        } else {
            equate->value.u += uint32_t(delta);
        }
    }
}

// The movement of something at `location` of a section with its run `piece`:
// true with the amount when it moves.
bool movement(const SectionPiece* piece, int32_t change, int32_t& delta) {
    if (!piece) {
        delta = change;
        return true;
    }
    if (!(piece->flags & PIECE_MOVING)) return false;
    delta = piece->shift ? piece->shift : change;
    return true;
}

// Re-sorts a section's label list by value (stable) when a move broke the
// order, and points the tail at the last label.
void keepLabelsSorted(AsmSection* s) {
    bool sorted = true;
    AsmSymbol* last = nullptr;
    for (AsmSymbol* l = s->labels; l; l = l->next_label) {
        if (last && last->value.u > l->value.u) sorted = false;
        last = l;
    }
    if (!sorted) {
        std::vector<AsmSymbol*> labels;
        for (AsmSymbol* l = s->labels; l; l = l->next_label) labels.push_back(l);
        std::stable_sort(labels.begin(), labels.end(),
                         [](const AsmSymbol* a, const AsmSymbol* b) { return a->value.u < b->value.u; });
        s->labels = nullptr;
        AsmSymbol** link = &s->labels;
        for (AsmSymbol* l : labels) {
            *link = l;
            link = &l->next_label;
        }
        *link = nullptr;
        last = labels.empty() ? nullptr : labels.back();
    }
    s->labels_tail = last;
}

uint32_t roundUp(uint64_t value, uint32_t multiple) {
    if (multiple == 0) return uint32_t(value);
    return uint32_t((value + multiple - 1) / multiple * multiple);
}

int spaceGroup(uint8_t code) {
    switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 0: return 8;
    default: return 7;
    }
}

// The layout does not settle: the run ends, naming a branch that still
// changes size. The message stands at the branch's place in the source (the
// pass is over, so its stream can carry that place).
[[noreturn]] void relaxationUnsettled(Assembler& a, const DeferredBranch* branch) {
    if (branch && branch->file) {
        a.streams.current->display_name = branch->file;
        a.streams.current->line = branch->line;
    }
    asm_report_fatal(a, FATAL_TEXT, tarnrt::message_text(kAsmMessages, TEXT_BRANCHES_UNSETTLED));
}

// What a fill must change by to end on its multiple again: the units
// from its place to the next multiple, less the units it has now.
int32_t fillChange(const DeferredBranch* b) {
    uint32_t needed = (b->fill - b->location % b->fill) % b->fill;
    return int32_t(needed) - (int32_t(b->shortest) + b->grown);
}

// The run that holds a branch and moves when it grows: the run the branch
// was emitted in, or where that run is no piece, the first piece holding
// its location (after `.org` went back over it another may hold it too).
SectionPiece* ownPiece(AsmSection* s, const DeferredBranch* branch) {
    SectionPiece* holding = nullptr;
    for (SectionPiece* p = s->pieces; p; p = p->next) {
        if (p == branch->piece) return p;
        if (!holding && p->start <= branch->location && uint64_t(branch->location) < uint64_t(p->start) + p->length)
            holding = p;
    }
    return holding;
}

// Lazy moves (see LazySection).

// The least multiple of `multiple` not below `value` (either sign).
int64_t ceilTo(int64_t value, int64_t multiple) {
    int64_t q = value / multiple;
    if (q * multiple < value) ++q;
    return q * multiple;
}

// `first`, then `then`.
AlignedMove compose(const AlignedMove& first, const AlignedMove& then) {
    int64_t m = first.d + then.c;
    if (then.align <= first.align) return {first.align, first.c, ceilTo(m, then.align) + then.d};
    return {then.align, first.c + ceilTo(m, first.align), then.d};
}

int64_t moveOf(const AlignedMove& f, int64_t x) { return ceilTo(x + f.c, f.align) + f.d; }

// The growth logged this round by the records before the i-th.
int64_t grownBefore(const LazySection& z, size_t i) {
    int64_t sum = 0;
    for (; i > 0; i &= i - 1) sum += z.grown[i];
    return sum;
}

// How far the start of a segment moved this round.
int64_t segmentShift(const LazySection& z, uint32_t segment) {
    if (segment == 0) return 0;
    AlignedMove left, right;
    for (size_t l = z.run_leaves, r = segment + z.run_leaves; l < r; l /= 2, r /= 2) {
        if (l & 1) left = compose(left, z.moves[l++]);
        if (r & 1) right = compose(z.moves[--r], right);
    }
    return moveOf(compose(left, right), 0);
}

// The growth logged in a segment this round.
int64_t segmentGrowth(const LazySection& z, uint32_t segment) {
    return grownBefore(z, z.first[segment + 1]) - grownBefore(z, z.first[segment]);
}

// How far a place of a segment moved this round: its segment's start, and
// the growths before it in the segment. `starts` gives the segments' moves
// worked out already.
int64_t lazyShift(const LazySection& z, uint32_t segment, uint32_t place,
                  const std::vector<int64_t>* starts = nullptr) {
    size_t i = size_t(std::lower_bound(z.places.begin(), z.places.end(), place) - z.places.begin());
    size_t from = z.first[segment];
    int64_t within = i > from ? grownBefore(z, i) - grownBefore(z, from) : 0;
    if (z.aligned.empty()) return within;
    return (starts ? (*starts)[segment] : segmentShift(z, segment)) + within;
}

// The segment of a label: its run's, or by its place.
uint32_t labelSegment(const LazySection& z, const AsmSymbol* label) {
    if (z.aligned.empty()) return 0;
    if (!z.label_segments.empty()) {
        auto it = z.label_segments.find(label);
        if (it != z.label_segments.end()) return it->second;
    }
    if (label->piece) return label->piece->segment;
    return uint32_t(std::upper_bound(z.starts.begin(), z.starts.end(), label->value.u) - z.starts.begin());
}

// The run that holds a record, as ownPiece finds it (without walking the
// runs before it where it lies in the run it was emitted in); an empty fill
// may stand at its run's end.
SectionPiece* recordPiece(AsmSection* s, const DeferredBranch* b) {
    SectionPiece* p = b->piece;
    uint64_t end = p ? uint64_t(p->start) + p->length : 0;
    if (p && p->start <= b->location && (b->location < end || (b->fill && b->location == end))) return p;
    return ownPiece(s, b);
}

bool powerOfTwo(uint32_t n) { return n && !(n & (n - 1)); }

// The alignment that stands for a run placed by `.org`: wider than any
// place, so that what grows before the run moves it only by running past
// its start.
constexpr int64_t kFixedAlignment = int64_t(1) << 40;

// Whether the section can be moved lazily: the runs follow each other in
// the order they were opened, each past the end of the one before it, an
// aligned one (to a power of two) less than its multiple after it, every
// record is a branch inside its own run, the records stand in the order of
// their places, and no fill stands before a run placed by `.org` (a growth
// that runs into that run is refused before the fill would take it).
bool movesAlike(AsmSection* s, const std::vector<DeferredBranch*>& branches) {
    const SectionPiece* before = nullptr;
    bool fixed = false;
    uint32_t lastFixed = 0;
    for (const SectionPiece* p = s->pieces; p; before = p, p = p->next) {
        if (p->opened_before != before) return false;
        if (!before) continue;
        uint64_t beforeEnd = uint64_t(before->start) + before->length;
        if (p->start < beforeEnd) return false;
        if (p->flags & PIECE_FIXED) {
            if (p->alignment) return false;
            fixed = true;
            lastFixed = p->start;
        }
        if (p->alignment && (!powerOfTwo(p->alignment) || p->start - beforeEnd >= p->alignment)) return false;
    }
    uint32_t last = 0;
    for (const DeferredBranch* b : branches) {
        if (b->location < last) return false;
        if (b->fill && (!powerOfTwo(b->fill) || (fixed && b->location <= lastFixed))) return false;
        last = b->location;
        if (!s->pieces) continue;
        const SectionPiece* own = recordPiece(s, b);
        uint64_t end = own ? uint64_t(own->start) + own->length : 0;
        if (!own || b->location < own->start || b->location > end || (b->location == end && !b->fill)) return false;
    }
    return true;
}

// The moves over the aligned runs again from their leaves up.
void composeMoves(LazySection& z, size_t node) {
    for (node /= 2; node >= 1; node /= 2) z.moves[node] = compose(z.moves[2 * node], z.moves[2 * node + 1]);
}

// Starts a round: the places of now are those the log counts from.
void lazyRoundBegin(LazySection& z) {
    size_t n = z.branches.size();
    z.places.resize(n);
    for (size_t i = 0; i < n; ++i) {
        DeferredBranch* b = z.branches[i];
        b->round_location = b->location;
        b->queued = false;
        z.places[i] = b->location;
    }
    z.grown.assign(n + 1, 0);
    z.logged = false;
    // Each aligned run from where it stands now, with no growth yet.
    z.moves.assign(2 * z.run_leaves, AlignedMove{});
    for (size_t k = 0; k < z.aligned.size(); ++k) {
        if (const SectionPiece* q = z.aligned[k]) {
            const SectionPiece* before = q->opened_before;
            z.starts[k] = q->start;
            z.gaps[k] = int64_t(q->start) - (int64_t(before->start) + before->length);
        } else {
            const DeferredBranch* f = z.fills[k];
            z.gaps[k] = int64_t(f->shortest) + f->grown;
            z.starts[k] = f->location + uint32_t(z.gaps[k]);
        }
        z.moves[z.run_leaves + k] = AlignedMove{z.aligns[k], -z.gaps[k], 0};
    }
    for (size_t node = z.run_leaves - 1; node >= 1; --node)
        z.moves[node] = compose(z.moves[2 * node], z.moves[2 * node + 1]);
    for (auto& node : z.run_watch) node.clear();
    for (auto& node : z.watch) node.clear();
    z.now.clear();
    z.later.clear();
    z.sweeping = false;
}

// Whether an equate's tree reads nothing but constants, absolute equates
// that depend on no label, equates of that kind themselves, and the labels
// it depends on (nothing whose value the relaxation does not keep by them,
// or work out when it is read). `known` holds the equates asked about so
// far (false while one is being asked about).
bool readsItsLabelsOnly(const AsmSymbol* equate, const AsmExprNode* n,
                        std::unordered_map<const AsmSymbol*, bool>& known) {
    if (!n) return equate->tree != nullptr;
    switch (n->op) {
    case OP_CONSTANT: return true;
    case OP_SYMBOL: {
        const AsmSymbol* s = n->value ? n->value->symbol : nullptr;
        if (s && !(s->flags & SYM_LABEL)) {
            if (!s->depends) return s->cls == CLASS_ABSOLUTE;
            if (!known.try_emplace(s, false).second) return known[s];
            bool alone = readsItsLabelsOnly(s, s->tree, known);
            known[s] = alone;
            return alone;
        }
        if (!s) return false;
        for (const SymbolLink* l = equate->depends; l; l = l->next) {
            if (l->symbol == s) return true;
        }
        return false;
    }
    case OP_LOCATION:
    case OP_OPERAND_FORM: return false;
    default: return readsItsLabelsOnly(equate, n->left, known) && readsItsLabelsOnly(equate, n->right, known);
    }
}

// Cuts a section moved lazily into segments: each aligned or fixed run but
// the first begins one, and so does what follows each fill.
void lazySegments(AsmSection* s, LazySection& z) {
    auto boundary = [&](SectionPiece* run, DeferredBranch* fill, int64_t align) {
        z.aligned.push_back(run);
        z.fills.push_back(fill);
        z.aligns.push_back(align);
        for (uint32_t e = 0; (int64_t(1) << (e + 1)) <= align; ++e) {
            if (z.wider.size() <= e) z.wider.resize(e + 1);
            z.wider[e].push_back(uint32_t(z.aligned.size() - 1));
        }
    };
    // The records by run (all in none without runs), and the fills of each.
    size_t n = z.branches.size();
    std::vector<SectionPiece*> own(n, nullptr);
    std::unordered_map<const SectionPiece*, std::vector<DeferredBranch*>> fillsOf;
    for (size_t i = 0; i < n; ++i) {
        DeferredBranch* b = z.branches[i];
        b->lazy_index = uint32_t(i);
        if (s->pieces) own[i] = recordPiece(s, b);
        if (b->fill) fillsOf[own[i]].push_back(b);
    }
    // Runs and their fills in the order of their places.
    uint32_t segment = 0;
    auto fillsIn = [&](SectionPiece* p) {
        auto it = fillsOf.find(p);
        if (it == fillsOf.end()) return;
        for (DeferredBranch* f : it->second) {
            boundary(nullptr, f, f->fill);
            ++segment;
        }
    };
    for (SectionPiece* p = s->pieces; p; p = p->next) {
        bool fixed = p->flags & PIECE_FIXED;
        if ((p->alignment || fixed) && p != s->pieces) {
            if (fixed) z.fixed.push_back(uint32_t(z.aligned.size()));
            boundary(p, nullptr, fixed ? kFixedAlignment : int64_t(p->alignment));
            ++segment;
        }
        p->segment = segment;
        fillsIn(p);
        p->segment_end = segment;
    }
    if (!s->pieces) fillsIn(nullptr);
    // Each record in the segment of its run's start and the fills before it
    // there (a fill in the one it ends).
    z.segments.resize(n);
    z.first.assign(segment + 2, uint32_t(n));
    uint32_t current = 0;
    for (size_t i = 0; i < n; ++i) {
        if (own[i]) current = std::max(current, own[i]->segment);
        z.segments[i] = current;
        if (z.branches[i]->fill) ++current;
    }
    for (size_t i = n; i-- > 0;) z.first[z.segments[i]] = uint32_t(i);
    for (size_t k = segment; k-- > 0;) z.first[k] = std::min(z.first[k], z.first[k + 1]);
    if (fillsOf.empty()) return;
    // The labels likewise: a label after a fill's place is behind it, and
    // one at its place when defined after it (after the label that was the
    // section's last when the fill was recorded).
    std::unordered_map<const AsmSymbol*, std::vector<DeferredBranch*>> marks;
    std::unordered_set<const DeferredBranch*> passed;
    for (const auto& [run, fills] : fillsOf) {
        for (DeferredBranch* f : fills) {
            if (f->labels_before) marks[f->labels_before].push_back(f);
            else passed.insert(f);
        }
    }
    for (AsmSymbol* l = s->labels; l; l = l->next_label) {
        auto it = fillsOf.find(l->piece);
        uint32_t at = l->piece ? l->piece->segment : 0;
        if (it != fillsOf.end()) {
            for (const DeferredBranch* f : it->second) {
                if (f->location < l->value.u || (f->location == l->value.u && passed.count(f))) ++at;
            }
        }
        z.label_segments[l] = at;
        auto m = marks.find(l);
        if (m != marks.end()) passed.insert(m->second.begin(), m->second.end());
    }
}

void lazyBegin(Assembler& a) {
    a.relax.lazy.clear();
    // An equate over labels and constants alone is worked out from its
    // labels when it is read; a section with a label that another equate
    // depends on moves at once: those equates follow each move of their
    // labels.
    a.relax.read_out.clear();
    std::unordered_set<const AsmSection*> followed;
    std::unordered_map<const AsmSymbol*, bool> known;
    for (const auto& [label, equates] : a.relax.dependents) {
        for (const AsmSymbol* equate : equates) {
            if (readsItsLabelsOnly(equate, equate->tree, known)) a.relax.read_out.insert(equate);
            else followed.insert(label->section);
        }
    }
    std::unordered_map<AsmSection*, std::vector<DeferredBranch*>> records;
    for (DeferredBranch* b = a.relax.all; b; b = b->all_next) {
        if (b->section) records[b->section].push_back(b);
    }
    a.relax.lazy_order.clear();
    for (DeferredBranch* b = a.relax.all; b; b = b->all_next) {
        AsmSection* s = b->section;
        auto it = s ? records.find(s) : records.end();
        if (it == records.end()) continue;
        std::vector<DeferredBranch*> branches = std::move(it->second);
        records.erase(it);
        if (followed.count(s) || !movesAlike(s, branches)) continue;
        LazySection& z = a.relax.lazy[s];
        z.branches = std::move(branches);
        lazySegments(s, z);
        z.starts.resize(z.aligned.size());
        z.gaps.resize(z.aligned.size());
        while (z.run_leaves < z.aligned.size()) z.run_leaves *= 2;
        z.run_watch.resize(2 * z.run_leaves);
        while (z.leaves < z.branches.size()) z.leaves *= 2;
        z.watch.resize(2 * z.leaves);
        lazyRoundBegin(z);
        s->lazy = &z;
        a.relax.lazy_order.push_back(s);
    }
    a.relax.lazy_reading = !a.relax.lazy.empty();
}

// Moves everything the log says moved, as the growths one after the other
// would have (step 3 to 6 of a growth), and starts the log again.
void lazyApply(Assembler& a, AsmSection* s, LazySection& z) {
    if (!z.logged) return;
    int64_t total = grownBefore(z, z.grown.size() - 1);
    // Where each segment starts now, one after the other; each fill takes
    // what its segment's end leaves up to the next.
    std::vector<int64_t> starts(z.aligned.size() + 1, 0);
    for (size_t k = 0; k < z.aligned.size(); ++k) {
        starts[k + 1] = moveOf(z.moves[z.run_leaves + k], starts[k]);
        if (DeferredBranch* f = z.fills[k]) {
            int64_t change = starts[k + 1] - lazyShift(z, uint32_t(k), f->round_location, &starts);
            f->grown += int32_t(change);
            total += change;
        }
    }
    std::vector<std::pair<AsmSymbol*, int32_t>> followed;  // moved labels that equates depend on
    for (AsmSymbol* l = s->labels; l; l = l->next_label) {
        auto delta = int32_t(lazyShift(z, labelSegment(z, l), l->value.u, &starts));
        l->value.u += uint32_t(delta);
        if (delta && a.relax.dependents.count(l)) followed.emplace_back(l, delta);
    }
    for (size_t i = 0; i < z.branches.size(); ++i) {
        DeferredBranch* b = z.branches[i];
        b->location = b->round_location + uint32_t(lazyShift(z, z.segments[i], b->round_location, &starts));
    }
    if (s->pieces) {
        for (SectionPiece* p = s->pieces; p; p = p->next) {
            uint32_t end = p->start + p->length;
            uint32_t start = p->start + uint32_t(lazyShift(z, p->segment, p->start, &starts));
            p->length = end + uint32_t(lazyShift(z, p->segment_end, end, &starts)) - start;
            p->start = start;
            if (start + p->length > s->highest) s->highest = start + p->length;
        }
    } else {
        auto last = uint32_t(z.aligned.size());
        s->highest += uint32_t(lazyShift(z, last, s->highest, &starts));
        s->location += uint32_t(lazyShift(z, last, s->location, &starts));
    }
    if (s->size) s->size += uint32_t(total);
    lazyRoundBegin(z);
    // Their equates now, from the labels where they stand.
    for (auto [label, delta] : followed) moveDependents(a, label, delta);
}

using WatchTree = std::vector<std::vector<std::pair<DeferredBranch*, uint32_t>>>;

// Lists a record over the leaves [first, end) of a watch tree.
void watchOver(WatchTree& watch, size_t leaves, DeferredBranch* b, size_t first, size_t end) {
    for (size_t l = first + leaves, r = end + leaves; l < r; l /= 2, r /= 2) {
        if (l & 1) watch[l++].emplace_back(b, b->answers);
        if (r & 1) watch[--r].emplace_back(b, b->answers);
    }
}

// Lists a record under the records whose growth would change its
// distance: those from the lowest to the highest place of itself and the
// labels its target read (its own growth among them); and under the
// aligned runs between the lowest and highest segment of them.
void lazyWatch(LazySection& z, DeferredBranch* b, const RelaxReads& reads) {
    uint32_t low = std::min(reads.low, b->round_location);
    uint32_t high = std::max(reads.high, b->round_location);
    size_t first = size_t(std::lower_bound(z.places.begin(), z.places.end(), low) - z.places.begin());
    size_t end = size_t(std::upper_bound(z.places.begin(), z.places.end(), high) - z.places.begin());
    watchOver(z.watch, z.leaves, b, first, end);
    uint32_t own = z.segments[b->lazy_index];
    uint32_t lowSegment = std::min(reads.low_segment, own), highSegment = std::max(reads.high_segment, own);
    if (lowSegment < highSegment) watchOver(z.run_watch, z.run_leaves, b, lowSegment, highSegment);
}

// Queues again every record listed over a leaf whose answer was its latest.
void requeue(LazySection& z, WatchTree& watch, size_t leaves, size_t leaf) {
    for (size_t node = leaf + leaves; node >= 1; node /= 2) {
        for (auto& [b, answers] : watch[node]) {
            if (b->answers != answers || b->closed || b->queued) continue;
            b->queued = true;
            if (z.sweeping && b->lazy_index > z.sweep_at) {
                z.now.push_back(b->lazy_index);
                std::push_heap(z.now.begin(), z.now.end(), std::greater<>());
            } else {
                z.later.push_back(b->lazy_index);
            }
        }
        watch[node].clear();
    }
}

// Queues again the records listed over each aligned run that a growth (or
// a shrink) in a segment moves by another amount than what ends before it.
// A change that is a multiple of a run's alignment passes it alike; one
// that is not comes out of it a multiple, so only runs each aligned wider
// than the one before can move it unevenly.
void requeueUneven(LazySection& z, uint32_t segment, int64_t change) {
    size_t k = segment;  // the run that begins segment k + 1
    while (change != 0) {
        int e = __builtin_ctzll(uint64_t(change < 0 ? -change : change));
        if (size_t(e) >= z.wider.size()) return;
        const std::vector<uint32_t>& runs = z.wider[size_t(e)];
        auto it = std::lower_bound(runs.begin(), runs.end(), uint32_t(k));
        if (it == runs.end()) return;
        k = *it;
        // Where what ends before the run stood before this growth.
        int64_t y = segmentShift(z, uint32_t(k)) + segmentGrowth(z, uint32_t(k)) - z.gaps[k];
        int64_t align = z.aligns[k];
        change = ceilTo(y + change, align) - ceilTo(y, align);
        requeue(z, z.run_watch, z.run_leaves, k);
        ++k;
    }
}

// Whether a growth of the record at `index` would carry what ends before
// the next run placed by `.org` over that run's start: the run then moves.
bool lazyRunsIntoFixed(LazySection& z, uint32_t index, int32_t change) {
    uint32_t segment = z.segments[index];
    auto next = std::lower_bound(z.fixed.begin(), z.fixed.end(), segment);
    if (next == z.fixed.end()) return false;
    size_t leaf = z.run_leaves + segment;
    z.moves[leaf].c += change;
    composeMoves(z, leaf);
    bool into = segmentShift(z, *next + 1) != 0;
    z.moves[leaf].c -= change;
    composeMoves(z, leaf);
    return into;
}

// Logs a growth of the record at `index` and queues again every record
// whose distance it may change.
void lazyLog(LazySection& z, uint32_t index, int32_t change) {
    uint32_t segment = z.segments[index];
    if (segment < z.aligned.size()) {
        requeueUneven(z, segment, change);
        size_t leaf = z.run_leaves + segment;
        z.moves[leaf].c += change;
        composeMoves(z, leaf);
    }
    for (size_t i = size_t(index) + 1; i < z.grown.size(); i += i & (0 - i)) z.grown[i] += change;
    z.logged = true;
    requeue(z, z.watch, z.leaves, index);
}

void lazyEnd(Assembler& a) {
    for (auto& [s, z] : a.relax.lazy) s->lazy = nullptr;
    a.relax.lazy.clear();
    a.relax.lazy_order.clear();
    a.relax.read_out.clear();
    a.relax.lazy_reading = false;
}

// Brings a record's place up to date before it is answered (the labels
// its target names are read through relax_label_value).
void lazyRefresh(DeferredBranch* b) {
    LazySection* z = b->section ? b->section->lazy : nullptr;
    if (z && z->logged)
        b->location = b->round_location + uint32_t(lazyShift(*z, z->segments[b->lazy_index], b->round_location));
}

}  // namespace

uint32_t relax_label_value(Assembler& a, const AsmSymbol* label) {
    if (!(label->flags & SYM_LABEL) && a.relax.read_out.count(label)) {
        AsmExprValue v;
        return expr_tree_value(a, v, label->tree) == 0 ? v.value.u : label->value.u;
    }
    const LazySection* z = label->section ? label->section->lazy : nullptr;
    bool moving = z && (label->flags & SYM_LABEL);
    RelaxReads& reads = a.relax.reads;
    uint32_t segment = moving ? labelSegment(*z, label) : 0;
    if (reads.active && label->section) {
        if (moving && label->section == reads.section) {
            reads.low = reads.labels ? std::min(reads.low, label->value.u) : label->value.u;
            reads.high = reads.labels ? std::max(reads.high, label->value.u) : label->value.u;
            reads.low_segment = reads.labels ? std::min(reads.low_segment, segment) : segment;
            reads.high_segment = reads.labels ? std::max(reads.high_segment, segment) : segment;
            reads.labels = true;
        } else {
            reads.other = true;
        }
    }
    if (!moving || !z->logged) return label->value.u;
    return label->value.u + uint32_t(lazyShift(*z, segment, label->value.u));
}

DeferredBranch* branch_defer(Assembler& a, AsmExprNode* tree) {
    auto* b = pool_new<DeferredBranch>(POOL_PASS);
    b->tree = tree;
    b->section = a.sections.current;
    b->location = a.sections.current ? a.sections.current->location : 0;
    b->piece = a.sections.current ? a.sections.current->piece : nullptr;
    b->file = intern_name(a.streams.current->display_name);
    b->line = a.streams.current->line;
    if (a.sections.current) ++a.sections.current->deferred_branches;
    // Kept in the order of the source.
    *a.relax.open_tail = b;
    a.relax.open_tail = &b->next;
    *a.relax.all_tail = b;
    a.relax.all_tail = &b->all_next;
    return b;
}

namespace {

// After a growth, every fill after the branch in its section takes at once
// what ends it on its multiple again, in the order of the source, as if
// the fills were part of the layout rather than records answered in their
// turn: a branch answered before a fill's turn would otherwise see what
// follows the fill where it will not stay, and grow for nothing.
void settleFills(Assembler& a, const DeferredBranch* grown) {
    if (!grown->section || !grown->section->fills) return;
    for (DeferredBranch* f = grown->all_next; f; f = f->all_next) {
        if (!f->fill || f->section != grown->section || f->location <= grown->location || f->closed) continue;
        if (int32_t change = fillChange(f)) branch_grow(a, f, change);
    }
}

// Answers one open record: true when its size changed. A record that
// settles, or whose longer form is refused, is closed.
bool answer(Assembler& a, DeferredBranch* b) {
    int32_t settled = 0;
    int32_t change = 0;
    lazyRefresh(b);
    LazySection* z = b->section ? b->section->lazy : nullptr;
    // A fill follows its section's moves there.
    if (z && b->fill) return false;
    if (z) {
        a.relax.reads = RelaxReads{};
        a.relax.reads.section = b->section;
        a.relax.reads.active = true;
    }
    if (b->fill) change = fillChange(b);
    else if (b->section) change = branch_reevaluate(a, b, &settled);
    a.relax.reads.active = false;
    if (!b->section) settled = 1;
    ++b->answers;
    // Listed before it grows, so that its own growth answers it again.
    if (z && !settled && a.relax.reads.labels && !a.relax.reads.other) lazyWatch(*z, b, a.relax.reads);
    bool changed = false;
    if (change && branch_grow(a, b, change)) {
        changed = true;
        a.relax.last_changed = b;
        // (A section moved lazily keeps its fills by its moves.)
        if (!b->fill && b->section && !b->section->lazy) settleFills(a, b);
    } else if (change) {
        // Refused: the branch keeps its size for good, and pass 2
        // reports the target it cannot reach, and why.
        settled = 1;
        b->refused = true;
    }
    if (settled) b->closed = true;
    return changed;
}

// Answers again, in sweeps, the records of a section moved lazily that
// changes in this round queued (see LazySection). Each sweep stands for a
// round over every record; branches that swing between sizes would sweep
// for ever, so past as many sweeps as the relaxation allows rounds the
// section is moved at once from then on, and the rounds reach the bound
// that ends a swing with its error.
bool lazySweeps(Assembler& a, AsmSection* s) {
    bool changed = false;
    size_t sweeps = 0;
    while (s->lazy && !s->lazy->later.empty()) {
        LazySection& z = *s->lazy;
        if (++sweeps > 4 * z.branches.size() + 16) {
            lazyApply(a, s, z);
            s->lazy = nullptr;
            a.relax.lazy.erase(s);
            break;
        }
        z.now.swap(z.later);
        z.later.clear();
        std::make_heap(z.now.begin(), z.now.end(), std::greater<>());
        z.sweeping = true;
        while (s->lazy == &z && !z.now.empty()) {
            std::pop_heap(z.now.begin(), z.now.end(), std::greater<>());
            uint32_t index = z.now.back();
            z.now.pop_back();
            DeferredBranch* b = z.branches[index];
            b->queued = false;
            if (b->closed) continue;
            z.sweep_at = index;
            changed |= answer(a, b);
        }
        // A branch that shrank may have moved the section at once and ended
        // its lazy moves; the next round answers what was queued.
        if (s->lazy == &z) z.sweeping = false;
    }
    return changed;
}

}  // namespace

bool relax_branches(Assembler& a) {
    bool changed = false;
    for (DeferredBranch* b = a.relax.open; b; b = b->next) changed |= answer(a, b);
    for (AsmSection* s : a.relax.lazy_order) changed |= lazySweeps(a, s);
    for (DeferredBranch** link = &a.relax.open; *link;) {
        if ((*link)->closed) *link = (*link)->next;
        else link = &(*link)->next;
    }
    for (auto& [section, z] : a.relax.lazy) lazyApply(a, section, z);
    return changed;
}

bool branch_grow(Assembler& a, DeferredBranch* branch, int32_t change) {
    AsmSection* s = branch->section;
    if (!s || change == 0) return true;

    // A growth in a section moved lazily is logged (a growth into a run
    // placed by `.org` is refused, as below), and so is a shrink where no
    // aligned run or fill cuts the section, only runs placed by `.org`,
    // which stay where they are. Elsewhere a shrinking branch moves
    // everything at once from then on.
    if (LazySection* z = s->lazy) {
        if (change > 0 || z->aligned.size() == z->fixed.size()) {
            if (change > 0 && lazyRunsIntoFixed(*z, branch->lazy_index, change)) return false;
            lazyLog(*z, branch->lazy_index, change);
            branch->grown += change;
            return true;
        }
        lazyApply(a, s, *z);
        s->lazy = nullptr;
        a.relax.lazy.erase(s);
    }

    // 1. The piece that holds the branch moves; no other yet.
    SectionPiece* own = ownPiece(s, branch);
    for (SectionPiece* p = s->pieces; p; p = p->next) {
        p->flags &= ~PIECE_MOVING;
        p->shift = 0;
    }
    // 2. The change runs on through the following pieces, each moving with
    // the run opened before it in the source: a gap before an aligned piece
    // absorbs what it can, a fixed piece stops it. Growth that would carry
    // code over a piece fixed by `.org`, or over code that the source places
    // later where `.org` going back put it, is refused (that code would
    // overwrite the branch or what moved). Code placed earlier is overwritten
    // by the grown branch, as by any statement that `.org` puts over it.
    if (own) {
        own->flags |= PIECE_MOVING;
        // The farthest end of the pieces that move, and of those of them
        // that hold data (reserved space may lie over code that stays).
        int64_t end = int64_t(own->start) + own->length + change;
        int64_t dataEnd = end;
        auto runsInto = [&](const SectionPiece* q, int64_t reach) { return change > 0 && reach > int64_t(q->start); };
        auto refuse = [&] {
            for (SectionPiece* p = s->pieces; p; p = p->next) {
                p->flags &= ~PIECE_MOVING;
                p->shift = 0;
            }
            return false;
        };
        for (SectionPiece* q = own->next; q; q = q->next) {
            if (q->flags & PIECE_FIXED) {
                if (runsInto(q, end)) return refuse();
                break;
            }
            // Without .org going back, the run opened before a piece is the
            // piece before it in the list, and a piece that stays lies past
            // the end of those that move.
            bool holdsData = q->length && !(q->flags & PIECE_RESERVED) && q->listed > own->listed;
            const SectionPiece* before = q->opened_before;
            if (!before || !(before->flags & PIECE_MOVING)) {
                if (holdsData && runsInto(q, dataEnd)) return refuse();
                continue;
            }
            int64_t remainder = before == own ? change : before->shift;
            int64_t shift = remainder;
            if (q->alignment) {
                int64_t beforeEnd = int64_t(before->start) + before->length;
                int64_t gap = int64_t(q->start) - beforeEnd;
                if (remainder < 0) {
                    // Shrinking, the run goes back to the first multiple
                    // after the new end, where pass 2 aligns to.
                    shift = int64_t(roundUp(uint64_t(std::max<int64_t>(beforeEnd + remainder, 0)), q->alignment)) -
                            int64_t(q->start);
                    if (shift >= 0) continue;
                } else if (gap >= remainder) {
                    if (holdsData && runsInto(q, dataEnd)) return refuse();
                    continue;
                } else {
                    shift = roundUp(uint64_t(remainder - gap), q->alignment);
                }
            }
            q->shift = int32_t(shift);
            q->flags |= PIECE_MOVING;
            end = std::max(end, int64_t(q->start) + q->length + shift);
            if (holdsData) dataEnd = std::max(dataEnd, int64_t(q->start) + q->length + shift);
        }
    }
    branch->grown += change;
    // 3. Labels after the branch move with their run, and their equates
    // follow them. At the place of a fill, those defined after it are after
    // it.
    bool behind = branch->fill && !branch->labels_before;
    for (AsmSymbol* l = s->labels; l; l = l->next_label) {
        bool after = l->value.u > branch->location || (behind && l->value.u == branch->location);
        if (l == branch->labels_before) behind = true;
        if (!after) continue;
        int32_t delta;
        if (!movement(l->piece, change, delta)) continue;
        l->value.u += uint32_t(delta);
        moveDependents(a, l, delta);
    }
    // Without runs every later label moved alike; runs that absorb or stop
    // the change can reorder labels.
    if (s->pieces) keepLabelsSorted(s);
    // 4. So do the later branches of the section (at a fill's place, those
    // recorded after it).
    behind = false;
    for (DeferredBranch* b = a.relax.all; b; b = b->all_next) {
        bool after = b->location > branch->location || (behind && b->location == branch->location);
        if (b == branch) behind = branch->fill != 0;
        if (b == branch || b->section != s || !after) continue;
        int32_t delta;
        if (movement(b->piece, change, delta)) b->location += uint32_t(delta);
    }
    // 5. The pieces themselves.
    if (own) {
        own->length += uint32_t(change);
        for (SectionPiece* p = own->next; p; p = p->next) {
            if (p->flags & PIECE_MOVING) p->start += uint32_t(p->shift);
        }
    }
    if (s->pieces) {
        for (SectionPiece* p = s->pieces; p; p = p->next) {
            uint32_t end = p->start + p->length;
            if (end > s->highest) s->highest = end;
        }
    } else {
        s->highest += uint32_t(change);
        if (s->location > branch->location || (branch->fill && s->location == branch->location))
            s->location += uint32_t(change);
    }
    // 6.
    if (s->size) s->size += uint32_t(change);
    return true;
}

void relax_until_stable(Assembler& a) {
    int count = 0;
    for (DeferredBranch* b = a.relax.open; b; b = b->next) ++count;
    if (count) {
        buildDependents(a);
        lazyBegin(a);
    }
    // Every round that changes a size settles a branch or grows one towards
    // its longest form; a back-end whose branches also shrink could swing
    // forever, which this bound turns into an error.
    const int bound = 4 * count + 16;
    for (int round = 0; relax_branches(a); ++round) {
        if (round >= bound) relaxationUnsettled(a, a.relax.last_changed);
    }
    a.relax.outcomes.clear();
    for (DeferredBranch* b = a.relax.all; b; b = b->all_next)
        a.relax.outcomes.push_back({b->section, b->location, b->grown, b->refused});
    std::stable_sort(a.relax.outcomes.begin(), a.relax.outcomes.end());
    a.relax.open = nullptr;
    a.relax.open_tail = &a.relax.open;
    a.relax.all = nullptr;
    a.relax.all_tail = &a.relax.all;
    a.relax.dependents.clear();
    lazyEnd(a);
}

bool branch_outcome(Assembler& a, const AsmSection* section, uint32_t location, bool* grown, int32_t* growth) {
    BranchOutcome key{section, location, 0, false};
    auto first = std::lower_bound(a.relax.outcomes.begin(), a.relax.outcomes.end(), key);
    if (first == a.relax.outcomes.end() || first->section != section || first->location != location) return false;
    // The first outcome of this location that no branch of pass 2 took yet
    // (the last one again when all are taken).
    auto run = std::upper_bound(first, a.relax.outcomes.end(), key) - first;
    auto it = first + std::min<std::ptrdiff_t>(first->taken, run - 1);
    if (a.pass == 2) {
        ++first->taken;
        a.sections.sizes.growth = it->growth;
        a.sections.sizes.branch_refused = it->refused;
    }
    if (grown) *grown = it->growth != 0;
    if (growth) *growth = it->growth;
    return true;
}

int branch_reach_error(Assembler& a, int error) {
    if (a.pass != 2 || !a.sections.sizes.branch_refused) return error;
    asm_report_error(a, ERR_TEXT, tarnrt::message_text(kAsmMessages, TEXT_BRANCH_INTO_ORG));
    return -1;
}

void pieces_close(Assembler& a) {
    a.sections.by_name_valid = false;
    for (AsmSection** link = &a.sections.list; *link;) {
        AsmSection* s = *link;
        if ((s->flags & SECFLAG_PREDEFINED) && !(s->flags & SECFLAG_USED)) {
            *link = s->next;
            continue;
        }
        link = &s->next;
    }
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        if (s->pieces) section_run_close(a, s);
        if (s->location > s->highest) s->highest = s->location;
    }
}

void pieces_merge(Assembler& a) {
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        for (SectionPiece* p = s->pieces; p; p = p->next) {
            if (!(p->flags & PIECE_RESERVED)) continue;
            if (p->next && uint64_t(p->start) + p->length > p->next->start) {
                p->length = p->next->start > p->start ? p->next->start - p->start : 0;
            }
            p->start += p->length;
            p->length = 0;
        }
        for (SectionPiece* p = s->pieces; p && p->next;) {
            SectionPiece* q = p->next;
            bool same = (p->flags & PIECE_RESERVED) == (q->flags & PIECE_RESERVED);
            uint64_t pEnd = uint64_t(p->start) + p->length;
            if (same && q->start <= pEnd) {
                uint64_t qEnd = uint64_t(q->start) + q->length;
                p->length = uint32_t(std::max(pEnd, qEnd) - p->start);
                p->next = q->next;
            } else {
                p = q;
            }
        }
        // Data placed again over earlier data (an `.org` back onto it) must
        // share its buffer bytes, the later statement overwriting the earlier
        // in pass 2, even with a reserved block between the two in the list:
        // that block holds no data now, and two data runs over the same
        // addresses would give each address two places in the buffer.
        for (SectionPiece* p = s->pieces; p; p = p->next) {
            if (p->flags & PIECE_RESERVED) continue;
            SectionPiece** link = &p->next;
            while (SectionPiece* q = *link) {
                if (q->flags & PIECE_RESERVED) {
                    link = &q->next;
                    continue;
                }
                uint64_t pEnd = uint64_t(p->start) + p->length;
                if (q->start >= pEnd) break;
                p->length = uint32_t(std::max(pEnd, uint64_t(q->start) + q->length) - p->start);
                *link = q->next;
            }
        }
    }
}

void section_layout(Assembler& a) {
    // a. The current section.
    // Pass 2 starts where pass 1 did, also in a section that nothing used
    // (and that stays out of the object): what pass 1 did there before the
    // first section switch, pass 2 does there too.
    a.sections.current = target_start_section(a);
    if (AsmSection* s = a.sections.current) {
        s->location = s->buffer_origin = s->start;
        s->reserving = false;
    } else {
        a.sections.current = a.sections.list;
    }
    // b.
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        uint64_t end = uint64_t(s->start) + s->size;
        if (s->location < end) s->location = uint32_t(end);
    }
    // c. Grouped by space code; other kinds leave the list.
    std::vector<AsmSection*> groups[9];
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        if (s->kind != SECTION_RELOCATABLE && s->kind != SECTION_ABSOLUTE && s->kind != SECTION_PSEUDO) continue;
        groups[spaceGroup(s->space)].push_back(s);
    }
    a.sections.list = nullptr;
    a.sections.by_name_valid = false;
    AsmSection** link = &a.sections.list;
    for (auto& group : groups) {
        for (AsmSection* s : group) {
            *link = s;
            link = &s->next;
        }
    }
    *link = nullptr;
    uint32_t pieceCount = 0;
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        if (s->location > s->highest) s->highest = s->location;
        if (s->space == SPACE_NONE) {
            s->size = s->location;
            s->start = 0;
        }
        s->location = s->start;
        s->buffer_origin = s->start;
        s->reserving = false;
        // d. Sizes.
        if (s->pieces) {
            uint32_t sum = 0;
            for (SectionPiece* p = s->pieces; p; p = p->next) {
                sum += p->length;
                ++pieceCount;
            }
            s->size = sum;
        } else {
            s->size = s->highest - s->start;
        }
    }
    if (a.sections.pad) a.sections.pad->size = 4 * pieceCount;
    // e. Numbers, provisional addresses and data offsets.
    uint32_t number = 0, offset = 0;
    uint32_t running[7] = {0, 0, 256, 0, 0, 0, 0};  // spaces 1, 2, 4, 8, 16, 32, 64
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        s->number = ++number;
        if (s->kind == SECTION_ABSOLUTE) {
            s->provisional = s->start;
        } else if (s->highest) {
            int g = spaceGroup(s->space);
            if (g < 7) {
                s->provisional = running[g];
                running[g] += s->highest;
            }
        }
        if (s->size) {
            s->data_offset = offset;
            offset += s->size;
        }
    }
}

void section_buffers_allocate(Assembler& a) {
    auto bufferBytes = [](const AsmSection* s) { return (size_t(s->size) * s->unit_width + 7) & ~size_t(7); };
    size_t total = 0;
    for (const AsmSection* s = a.sections.list; s; s = s->next) total += bufferBytes(s);
    a.sections.buffers.reset();
    if (total) {
        a.sections.buffers.reset(static_cast<uint8_t*>(std::calloc(total, 1)));
        if (!a.sections.buffers) throw std::bad_alloc();  // the run's guard reports it
    }
    uint8_t* next = a.sections.buffers.get();
    for (AsmSection* s = a.sections.list; s; s = s->next) {
        s->data = nullptr;
        if (s->size) {
            s->data = next;
            next += bufferBytes(s);
        }
        s->lookup = nullptr;
        if (!s->pieces) continue;
        uint32_t count = 0;
        for (const SectionPiece* p = s->pieces; p; p = p->next) {
            if (!(p->flags & PIECE_RESERVED)) ++count;
        }
        auto* k = pool_new<PieceLookup>(POOL_PASS);
        k->count = count;
        k->reach = pool_new_array<uint64_t>(count, POOL_PASS);
        k->origin = pool_new_array<uint32_t>(count, POOL_PASS);
        uint64_t reach = 0;
        uint32_t before = 0, i = 0;
        for (const SectionPiece* p = s->pieces; p; p = p->next) {
            if (p->flags & PIECE_RESERVED) continue;
            reach = std::max(reach, uint64_t(p->start) + p->length);
            k->reach[i] = reach;
            k->origin[i] = p->start - before;
            before += p->length;
            ++i;
        }
        k->past_all = s->start + before;
        s->lookup = k;
    }
}

}  // namespace tarnasm
