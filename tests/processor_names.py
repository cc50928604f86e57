#!/usr/bin/env python3
"""No processor is named in the assembler core, the linker or their runtime.

What the core and the linker know of a processor comes from its row: the
back-end's descriptor (tarnasm/targets) and the object kind of its magic
number (tarnrt/objectkinds.cpp). A switch on a processor in their code would
make a new back-end, or a new kind of object, a change of the passes again.

Read on the syntax tree, as the compiler reads the code: every object of the
build that compiles a source of tarnasm/ (less its back-ends in targets/ and
its tests), tarnlink/ or tarnrt/ (less their tests) is parsed once with its
own command (a unity batch as a whole), through libclang, and each node that
stands in a file of those folders, whatever its extension (the `.def` and
`.inc` lists the sources include among them), is checked:
1. no reference to a declaration or a macro of tarnasm/targets/, nor to an
   entity the back-ends define under a declaration of its own (the linker
   name of a back-end's symbol): the program hands the back-end table to the
   core, and tarnasm/main.cpp may name `tarnasm::kBackends` for that alone;
2. no reference to a magic number's constant (`TcoffMagic`) but in tcoff.h,
   which declares them, and objectkinds.cpp, whose rows hold them;
3. no comparison with a constant whose value is a magic number, however it
   is spelled (any base or suffix, a constexpr variable, an enumerator, a
   cast, a sum): a built-in or overloaded comparison, a case label (a range
   holding one included), a search (`std::find`, `count`, `contains` ...);
   nor through arithmetic (`(m ^ M) == 0`, `m - M == 0`, `!(m ^ M)`, a sum
   tested as a truth or compared with a constant: whatever compares m alone
   with a magic number), nor through a variable, field or parameter that is
   ever given one (initialized, assigned, defaulted or copied from one: the
   rule does not follow the order of statements), nor through a list holding
   one (a braced list, an array, a container) whose elements are compared
   or which is searched (a range loop, an index, its iterators, `count`);
4. no magic number stored into a magic: assigned to, initializing or passed
   for a field, variable or parameter named after one (or of its type),
   returned from a function named after one (but in the rows' two files);
5. no text that is a processor name, in any letter case: a string literal
   of any spelling (pieces concatenated, raw, wide, through a macro) or a
   list of characters, or constant pieces joined by `+` (`std::string("Z1")
   + "80"`); the names are those the built programs know, as the
   program given on the command line prints them (objectkinds.cpp names the
   object kinds: its rows);
6. no row of `tarnrt::kObjectKinds` taken by its place (a constant index or
   offset, the first row by dereference, `std::next`/`prev`/`advance` with a
   constant step, from the rows' start or end or from a pointer set to them)
   but in its own file;
7. no descriptor compared with a particular row (the address of a row of a
   descriptor type, or of a table's row at a constant index), nor a
   descriptor's name, magic or instruction-set type compared with a constant
   other than zero, null or the empty text.

Usage: processor_names.py <source-root> <build-folder> <names-program>:
       prints each fault and exits 1 on any.
       processor_names.py --self-test <source-root> <build-folder>
       <names-program>: plants each form of PLANTS in a copy of the tree
       (the rows of one file together, each in lines of its own), parses each
       planted source alone with the command of the object that compiles it,
       and exits 1 when a plant is not reported by its rule, does not compile,
       or a row of PASSING is reported.
"""
import concurrent.futures
import ctypes
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

import clang.cindex as ci  # noqa: E402  (python3-clang-14)

CHECKED = ('tarnasm', 'tarnlink', 'tarnrt')
LEFT_OUT = ('tarnasm/targets', 'tarnasm/tests', 'tarnlink/tests', 'tarnrt/tests')
BACKENDS = 'tarnasm/targets'
# The two files of the object kinds' rows: the magic numbers' constants and
# the kinds' names stand there.
ROW_FILES = ('tarnrt/tcoff.h', 'tarnrt/objectkinds.cpp')
KIND_NAMES_FILE = 'tarnrt/objectkinds.cpp'
# The program hands the back-end table to the core.
HANDED = {('tarnasm/main.cpp', '_ZN7tarnasm9kBackendsE')}
# The records whose rows are descriptors of a processor, and the fields that
# say which one it is.
DESCRIPTORS = {'BackendDesc', 'TargetDesc', 'TargetKind', 'InstructionSet', 'DeviceCategory', 'ProcessorDesc',
               'ObjectKind', 'BackendTable'}
IDENTITY_FIELDS = {'name', 'magic', 'type'}
COMPARISONS = {'operator==', 'operator!=', 'operator<', 'operator>', 'operator<=', 'operator>=', 'operator<=>'}
SEARCHES = {'find', 'count', 'contains', 'binary_search', 'lower_bound', 'upper_bound', 'equal_range', 'remove',
            'replace', 'find_first_of', 'rfind', 'starts_with', 'ends_with', 'compare', 'strcmp', 'strncmp',
            'strcasecmp', 'strncasecmp', 'memcmp', 'equal_nocase', 'equal', 'mismatch', 'strstr', 'search'}
MAGIC_WORD = re.compile('magic', re.I)
# The iterator helpers that step from a row to another, and the calls that
# give a list's iterators or its elements.
ROW_STEPS = {'next', 'prev', 'advance'}
ITERATORS = {'begin', 'end', 'cbegin', 'cend', 'rbegin', 'rend', 'data', 'at', 'front', 'back'}
CASTS = (ci.CursorKind.CXX_FUNCTIONAL_CAST_EXPR, ci.CursorKind.CXX_STATIC_CAST_EXPR, ci.CursorKind.CSTYLE_CAST_EXPR,
         ci.CursorKind.CXX_CONST_CAST_EXPR, ci.CursorKind.CXX_REINTERPRET_CAST_EXPR)

RULES = {
    'backend': "a back-end's declaration named",
    'constant': "a magic number's constant named",
    'compared': 'a magic number compared',
    'stored': 'a magic number stored into a magic',
    'name': 'a processor named',
    'row': 'a row of the object kinds taken by its place',
    'descriptor': 'a descriptor compared with a constant',
}

K = ci.CursorKind


def checked(rel):
    return rel is not None and rel.split('/')[0] in CHECKED and \
        not any(rel == o or rel.startswith(o + '/') for o in LEFT_OUT)


# ---- libclang's constant evaluation (not in the Python binding of 14) ------

_lib = ci.conf.lib
_lib.clang_Cursor_Evaluate.argtypes = [ci.Cursor]
_lib.clang_Cursor_Evaluate.restype = ctypes.c_void_p
_lib.clang_EvalResult_getKind.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_getKind.restype = ctypes.c_int
_lib.clang_EvalResult_isUnsignedInt.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_isUnsignedInt.restype = ctypes.c_uint
_lib.clang_EvalResult_getAsLongLong.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_getAsLongLong.restype = ctypes.c_longlong
_lib.clang_EvalResult_getAsUnsigned.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_getAsUnsigned.restype = ctypes.c_ulonglong
_lib.clang_EvalResult_getAsDouble.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_getAsDouble.restype = ctypes.c_double
_lib.clang_EvalResult_getAsStr.argtypes = [ctypes.c_void_p]
_lib.clang_EvalResult_getAsStr.restype = ctypes.c_char_p
_lib.clang_EvalResult_dispose.argtypes = [ctypes.c_void_p]
EVAL_INT, EVAL_FLOAT, EVAL_STRINGS = 1, 2, (3, 4, 5)


def evaluate(cursor):
    """The value of a constant expression (an int, a float or a text), or None."""
    if not cursor.kind.is_expression():
        return None
    result = _lib.clang_Cursor_Evaluate(cursor)
    if not result:
        return None
    try:
        kind = _lib.clang_EvalResult_getKind(result)
        if kind == EVAL_INT:
            if _lib.clang_EvalResult_isUnsignedInt(result):
                return _lib.clang_EvalResult_getAsUnsigned(result)
            return _lib.clang_EvalResult_getAsLongLong(result)
        if kind == EVAL_FLOAT:
            return _lib.clang_EvalResult_getAsDouble(result)
        if kind in EVAL_STRINGS:
            text = _lib.clang_EvalResult_getAsStr(result)
            return text.decode('latin-1') if text is not None else None
        return None
    finally:
        _lib.clang_EvalResult_dispose(result)


ESCAPE = re.compile(r'\\(x[0-9A-Fa-f]+|[0-7]{1,3}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)', re.S)
SIMPLE_ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


def literal_text(spelling):
    """The text of a string literal as libclang spells its node: one literal,
    its pieces joined, in quotes after its prefix, with C escapes."""
    m = re.match(r'^(?:u8|u|U|L)?"(.*)"$', spelling, re.S)
    if not m:
        return None

    def unescape(e):
        s = e.group(1)
        if s[0] in 'xuU':
            return chr(int(s[1:], 16) & 0x10FFFF)
        if s[0] in '01234567':
            return chr(int(s, 8))
        return SIMPLE_ESCAPES.get(s, s)
    return ESCAPE.sub(unescape, m.group(1))


# ---- one translation unit ----------------------------------------------------

def strip(cursor):
    """The expression under implicit conversions and parentheses."""
    while cursor.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR):
        kids = list(cursor.get_children())
        if len(kids) != 1 or not kids[0].kind.is_expression():
            break
        cursor = kids[0]
    return cursor


def record_name(type_):
    """The name of the record a type is, points or refers to (arrays too)."""
    t = type_.get_canonical()
    for _ in range(4):
        if t.kind in (ci.TypeKind.POINTER, ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            t = t.get_pointee()
        elif t.kind in (ci.TypeKind.CONSTANTARRAY, ci.TypeKind.INCOMPLETEARRAY):
            t = t.element_type
        else:
            break
    decl = t.get_declaration()
    return decl.spelling if decl.kind in (K.STRUCT_DECL, K.CLASS_DECL) else None


def key(decl):
    """A declaration, the same wherever it is referred to from."""
    decl = decl.canonical
    where = decl.location
    return (where.file.name if where.file else '', where.offset, decl.spelling)


def called(function):
    """The name of a called function; a function object of the ranges
    (`std::ranges::find`, the call operator of `__find_fn`) by its own."""
    name = function.spelling
    if name == 'operator()' and function.semantic_parent is not None:
        m = re.match(r'^__(\w+)_fn$', function.semantic_parent.spelling)
        if m:
            return m.group(1)
    return name


def arguments(call):
    """The arguments of a call, less the function object of the ranges."""
    args = list(call.get_arguments())
    if call.referenced is not None and call.referenced.spelling == 'operator()' and \
            called(call.referenced) != 'operator()':
        return args[1:]
    return args


def is_magic_type(type_):
    decl = type_.get_canonical().get_declaration()
    return decl.kind == K.ENUM_DECL and decl.spelling == 'TcoffMagic'


class Unit:
    """The faults of one parsed translation unit."""

    def __init__(self, root, tu, names, magics, backend_symbols):
        self.root, self.tu = root, tu
        self.names = {n.lower() for n in names}
        self.magics, self.backend_symbols = magics, backend_symbols
        self.faults = set()
        self._rel = {}
        self._text = {}
        self._symbols = {}
        # What a magic number reaches through variables: the variables that
        # hold one, the lists that hold one, what is copied from what, the
        # comparisons waiting for them, and the pointers into kObjectKinds.
        self.holders, self.tables, self.copies, self.pending = set(), set(), [], []
        self.row_pointers = set()

    def rel(self, file):
        if file is None:
            return None
        name = file.name
        if name not in self._rel:
            path = os.path.normpath(name)
            self._rel[name] = os.path.relpath(path, self.root).replace(os.sep, '/') \
                if layers.inside(path, self.root) else None
        return self._rel[name]

    def fault(self, rel, cursor, rule, what=''):
        self.faults.add((rel, cursor.location.line, rule, what))

    def is_magic(self, value):
        if isinstance(value, float):
            return value.is_integer() and int(value) in self.magics
        return isinstance(value, int) and value in self.magics

    def is_name(self, text):
        return isinstance(text, str) and text.lower() in self.names

    def operator(self, cursor, left, right):
        """The operator of a built-in binary expression: the text between its
        operands (None inside a macro, where they stand at one place)."""
        a, b = left.extent.end, right.extent.start
        if a.file is None or b.file is None or a.file.name != b.file.name or b.offset <= a.offset:
            return None
        name = a.file.name
        if name not in self._text:
            with open(name, 'rb') as f:
                self._text[name] = f.read()
        between = self._text[name][a.offset:b.offset].decode('latin-1')
        between = re.sub(r'//[^\n]*|/\*.*?\*/', '', between, flags=re.S).strip().rstrip('(').strip()
        return between or None

    # -- the walk --

    def walk(self):
        for top in self.tu.cursor.get_children():
            if self.rel(top.location.file) is not None:
                self._walk(top, [])
        self.resolve()

    def _walk(self, cursor, stack):
        rel = self.rel(cursor.location.file)
        if checked(rel):
            self.node(rel, cursor, stack)
        stack.append(cursor)
        for child in cursor.get_children():
            self._walk(child, stack)
        stack.pop()

    def node(self, rel, c, stack):
        kind = c.kind
        if kind.is_reference() or kind.is_expression() or kind == K.MACRO_INSTANTIATION or kind.is_declaration():
            self.reference(rel, c)
        if kind in (K.VAR_DECL, K.FIELD_DECL, K.PARM_DECL):
            self.holder_decl(c)
        if kind == K.STRING_LITERAL:
            text = literal_text(c.spelling)
            if rel != KIND_NAMES_FILE and self.is_name(text):
                self.fault(rel, c, 'name', c.spelling)
        elif kind == K.INIT_LIST_EXPR:
            self.init_list(rel, c)
        elif kind == K.BINARY_OPERATOR:
            self.binary(rel, c, stack)
        elif kind == K.CALL_EXPR:
            self.call(rel, c)
        elif kind == K.CXX_FOR_RANGE_STMT:
            kids = list(c.get_children())
            if len(kids) == 3 and kids[0].kind == K.VAR_DECL:
                range_ = strip(kids[1])
                if self.magic_list(range_):
                    self.holders.add(key(kids[0]))
                elif range_.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and range_.referenced is not None:
                    self.copies.append((key(kids[0]), key(range_.referenced), 'element'))
        elif kind == K.CASE_STMT:
            kids = list(c.get_children())
            values = [evaluate(k) for k in kids[:2 if len(kids) == 3 else 1]]
            if len(values) == 2 and all(isinstance(v, int) for v in values):
                if any(values[0] <= m <= values[1] for m in self.magics):
                    self.fault(rel, c, 'compared', 'a case range')
            elif values and self.is_magic(values[0]):
                self.fault(rel, c, 'compared', 'a case label')
        elif kind in (K.VAR_DECL, K.FIELD_DECL) and rel not in ROW_FILES:
            if MAGIC_WORD.search(c.spelling) or is_magic_type(c.type):
                for k in c.get_children():
                    if k.kind.is_expression() and self.is_magic(evaluate(k)):
                        self.fault(rel, c, 'stored', c.spelling)
        elif kind == K.RETURN_STMT and rel not in ROW_FILES:
            function = next((s for s in reversed(stack) if s.kind in (K.FUNCTION_DECL, K.CXX_METHOD)), None)
            if function is not None and (MAGIC_WORD.search(function.spelling)
                                         or is_magic_type(function.result_type)):
                kids = list(c.get_children())
                if kids and self.is_magic(evaluate(kids[0])):
                    self.fault(rel, c, 'stored', 'returned from ' + function.spelling)
        elif kind == K.DECL_REF_EXPR and c.spelling == 'kObjectKinds' and rel != KIND_NAMES_FILE \
                and c.referenced is not None and self.symbol(c.referenced) == '_ZN6tarnrt12kObjectKindsE':
            self.kind_row(rel, c, stack, False)
        elif kind == K.DECL_REF_EXPR and self.row_pointers and c.referenced is not None \
                and key(c.referenced) in self.row_pointers:
            self.kind_row(rel, c, stack, True)

    def reference(self, rel, c):
        if c.kind in (K.MACRO_DEFINITION, K.INCLUSION_DIRECTIVE, K.NAMESPACE_REF, K.NAMESPACE):
            return
        if c.kind.is_declaration():
            if c.kind not in (K.VAR_DECL, K.FUNCTION_DECL):
                return
            target = c
        else:
            target = c.referenced
            if target is None or target.kind == K.NAMESPACE:
                return
        where = self.rel(target.location.file)
        symbol = self.symbol(target)
        if (where and where.startswith(BACKENDS + '/')) or (symbol and symbol in self.backend_symbols):
            if (rel, symbol) not in HANDED:
                self.fault(rel, c, 'backend', target.spelling)
        if target.kind == K.ENUM_CONSTANT_DECL and rel not in ROW_FILES:
            parent = target.semantic_parent
            if parent is not None and parent.kind == K.ENUM_DECL and parent.spelling == 'TcoffMagic':
                self.fault(rel, c, 'constant', target.spelling)

    def symbol(self, decl):
        """The linker name of a variable or function of namespace scope."""
        if decl.kind not in (K.VAR_DECL, K.FUNCTION_DECL):
            return ''
        key = decl.hash
        if key not in self._symbols:
            parent = decl.semantic_parent
            self._symbols[key] = decl.mangled_name if parent is not None and \
                parent.kind in (K.NAMESPACE, K.TRANSLATION_UNIT) else ''
        return self._symbols[key]

    def init_list(self, rel, c):
        kids = list(c.get_children())
        if 2 <= len(kids) <= 24:
            values = [evaluate(k) for k in kids]
            if all(isinstance(v, int) and 0 <= v < 0x110000 for v in values):
                text = ''.join(chr(v) for v in values).rstrip('\0')
                if rel != KIND_NAMES_FILE and self.is_name(text):
                    self.fault(rel, c, 'name', 'a list of characters')
        if rel in ROW_FILES:
            return
        fields = []
        decl = c.type.get_canonical().get_declaration()
        if decl.kind in (K.STRUCT_DECL, K.CLASS_DECL):
            fields = [f for f in decl.get_children() if f.kind == K.FIELD_DECL]
        for i, k in enumerate(kids):
            parts = list(k.get_children()) if k.kind == K.UNEXPOSED_EXPR else []
            if len(parts) == 2 and parts[0].kind == K.MEMBER_REF:  # a designated initializer
                field, value = parts[0].referenced, parts[1]
            else:
                field, value = (fields[i] if i < len(fields) else None), k
            if field is not None and (MAGIC_WORD.search(field.spelling) or is_magic_type(field.type)) \
                    and self.is_magic(evaluate(value)):
                self.fault(rel, c, 'stored', field.spelling)

    def magic_named(self, expr):
        e = strip(expr)
        target = e.referenced if e.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) else None
        return target is not None and (MAGIC_WORD.search(target.spelling) or is_magic_type(target.type))

    def binary(self, rel, c, stack):
        kids = list(c.get_children())
        if len(kids) != 2:
            return
        left, right = kids
        values = [evaluate(left), evaluate(right)]
        comparison = c.type.get_canonical().kind == ci.TypeKind.BOOL and \
            strip(left).type.get_canonical().kind != ci.TypeKind.BOOL
        op = None
        if not comparison and any(self.is_magic(v) for v in values):
            op = self.operator(c, left, right)
            comparison = op in ('==', '!=', '<', '>', '<=', '>=', '<=>')
        if comparison:
            if any(self.is_magic(v) for v in values) and not all(v is not None for v in values):
                self.fault(rel, c, 'compared')
            else:
                self.later(rel, c, 'through a variable', [left, right], values)
            self.descriptor(rel, c, [left, right], values)
            return
        if self.is_magic(values[1]) and values[0] is None:
            op = op or self.operator(c, left, right)
            if op in ('=', '|=', '+=', '^='):
                if rel not in ROW_FILES and self.magic_named(left):
                    self.fault(rel, c, 'stored', 'assigned')
                elif op == '=':
                    self.holders.update(self.variables(left))
                return
        if c.type.get_canonical().kind != ci.TypeKind.BOOL:
            self.arithmetic(rel, c, stack, left, right, values)

    def call(self, rel, c):
        target = c.referenced
        if target is None:
            return
        name = called(target)
        args = arguments(c)
        if name in COMPARISONS or name in SEARCHES:
            operands = args
            callee = next(c.get_children(), None)
            if target.kind == K.CXX_METHOD and callee is not None and callee.kind == K.MEMBER_REF_EXPR:
                operands = list(callee.get_children())[:1] + args  # the object searched in
            values = [evaluate(a) for a in operands]
            if any(self.is_magic(v) for v in values) and not all(v is not None for v in values):
                self.fault(rel, c, 'compared', name)
            else:
                self.later(rel, c, name + ' through a variable', operands, values)
            self.descriptor(rel, c, operands, values)
            return
        if name == 'operator+' and rel != KIND_NAMES_FILE and self.is_name(self.joined(c)):
            self.fault(rel, c, 'name', 'pieces joined')
        if rel in ROW_FILES or target.kind not in (K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR):
            return
        params = list(target.get_arguments())
        for i, a in enumerate(args):
            if i < len(params) and (MAGIC_WORD.search(params[i].spelling) or is_magic_type(params[i].type)) \
                    and self.is_magic(evaluate(a)):
                self.fault(rel, c, 'stored', f'passed to {name}')

    def joined(self, expr):
        """The text of constant pieces joined by `+` (literals, characters,
        strings made of one), or None."""
        e = strip(expr)
        while e.kind in CASTS or (e.kind == K.CALL_EXPR and e.referenced is not None and
                                  e.referenced.kind == K.CONSTRUCTOR and len(list(e.get_arguments())) >= 1):
            kids = list(e.get_arguments()) if e.kind == K.CALL_EXPR else \
                [k for k in e.get_children() if k.kind.is_expression()][-1:]
            if not kids:
                return None
            e = strip(kids[0])
        if e.kind == K.STRING_LITERAL:
            return literal_text(e.spelling)
        if e.kind == K.CHARACTER_LITERAL:
            v = evaluate(e)
            return chr(v) if isinstance(v, int) and 0 <= v < 0x110000 else None
        if e.kind == K.CALL_EXPR and e.referenced is not None and e.referenced.spelling == 'operator+':
            args = list(e.get_arguments())
            parts = [self.joined(a) for a in args] if len(args) == 2 else [None]
            return None if None in parts else ''.join(parts)
        return None

    def identity_field(self, expr):
        """Whether an operand is a descriptor's name, magic or type, or a
        character of its name, or its name converted (std::string_view ...)."""
        e = strip(expr)
        for _ in range(8):
            if e.kind == K.MEMBER_REF_EXPR:
                break
            kids = [k for k in e.get_children() if k.kind.is_expression()]
            if not kids:
                return False
            if e.kind in (K.ARRAY_SUBSCRIPT_EXPR, K.UNARY_OPERATOR):
                e = strip(kids[0])
            elif e.kind in CASTS:
                e = strip(kids[-1])
            elif e.kind == K.CALL_EXPR and e.referenced is not None and e.referenced.kind == K.CONSTRUCTOR:
                e = strip(kids[0])
            elif e.kind == K.CALL_EXPR and e.referenced is not None and e.referenced.spelling in ('c_str', 'data') \
                    and kids[0].kind == K.MEMBER_REF_EXPR:
                e = strip(next(iter(kids[0].get_children()), kids[0]))
            else:
                return False
        if e.kind != K.MEMBER_REF_EXPR or e.referenced is None or e.spelling not in IDENTITY_FIELDS:
            return False
        owner = e.referenced.semantic_parent
        return owner is not None and owner.spelling in DESCRIPTORS

    def fixed_row(self, expr):
        """Whether an operand is the address of a particular row of a
        descriptor type: &row, &table[constant], table + constant."""
        e = strip(expr)
        if e.kind == K.UNARY_OPERATOR:
            kids = list(e.get_children())
            e = strip(kids[0]) if kids else e
            if e.kind == K.ARRAY_SUBSCRIPT_EXPR:
                kids = list(e.get_children())
                if len(kids) != 2 or evaluate(kids[1]) is None:
                    return False
                e = strip(kids[0])
        elif e.kind == K.BINARY_OPERATOR:
            kids = list(e.get_children())
            if len(kids) != 2 or evaluate(kids[1]) is None:
                return False
            e = strip(kids[0])
        else:
            return False
        if e.kind != K.DECL_REF_EXPR or e.referenced is None or e.referenced.kind != K.VAR_DECL:
            return False
        var = e.referenced
        return record_name(var.type) in DESCRIPTORS and var.semantic_parent is not None and \
            var.semantic_parent.kind in (K.NAMESPACE, K.TRANSLATION_UNIT, K.STRUCT_DECL, K.CLASS_DECL)

    def descriptor(self, rel, c, operands, values):
        texts = [literal_text(strip(o).spelling) if strip(o).kind == K.STRING_LITERAL else None for o in operands]
        constant = [v not in (None, 0, '') or t not in (None, '') for v, t in zip(values, texts)]
        for i, operand in enumerate(operands):
            others = [j for j in range(len(operands)) if j != i]
            if any(constant[j] for j in others) and self.identity_field(operand):
                self.fault(rel, c, 'descriptor', 'its identity')
                return
            if any(self.fixed_row(operands[j]) for j in others) and record_name(operand.type) in DESCRIPTORS:
                self.fault(rel, c, 'descriptor', 'a particular row')
                return

    def kind_row(self, rel, c, stack, pointer):
        """A row of kObjectKinds taken by its place: by a constant index or
        offset, through the iterator helpers, or the first one by
        dereference; `pointer` when c is a variable that points into the
        rows (set from kObjectKinds), which may walk them one by one."""
        child = c
        for parent in reversed(stack):
            if parent.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) or parent.kind in CASTS:
                child = parent
                continue
            kids = list(parent.get_children())
            if parent.kind == K.ARRAY_SUBSCRIPT_EXPR and len(kids) == 2 and child in kids:
                if evaluate(kids[1] if kids[0] == child else kids[0]) is not None:
                    self.fault(rel, c, 'row', 'by a constant index')
            elif parent.kind in (K.BINARY_OPERATOR, K.COMPOUND_ASSIGNMENT_OPERATOR) and len(kids) == 2 and \
                    parent.type.get_canonical().kind == ci.TypeKind.POINTER:
                other = kids[1] if kids[0] == child else kids[0]
                if evaluate(other) is not None:
                    self.fault(rel, c, 'row', 'by a constant offset')
                elif parent.kind == K.BINARY_OPERATOR:  # a moving place (the end): what steps from it
                    child, pointer = parent, True
                    continue
            elif parent.kind == K.CALL_EXPR and parent.referenced is not None and \
                    called(parent.referenced) in ROW_STEPS:
                args = arguments(parent)
                if len(args) < 2 or evaluate(args[1]) is not None:
                    self.fault(rel, c, 'row', 'by std::' + called(parent.referenced))
            elif parent.kind == K.VAR_DECL and parent.type.get_canonical().kind == ci.TypeKind.POINTER:
                self.row_pointers.add(key(parent))
            elif pointer:
                pass
            elif parent.kind == K.UNARY_OPERATOR and parent.type.get_canonical().kind != ci.TypeKind.POINTER:
                self.fault(rel, c, 'row', 'the first, by dereference')
            elif parent.kind == K.MEMBER_REF_EXPR:
                self.fault(rel, c, 'row', 'the first, by ->')
            return

    # -- a magic number that reaches a comparison through variables --

    def magic_list(self, expr):
        """Whether an expression is a list of integers holding a magic number
        (a braced list, an array's, a container's or std::array's)."""
        e = expr
        for _ in range(8):
            if e.kind == K.INIT_LIST_EXPR:
                kids = list(e.get_children())
                if e.type.get_canonical().kind in (ci.TypeKind.CONSTANTARRAY, ci.TypeKind.INCOMPLETEARRAY):
                    return any(self.is_magic(evaluate(k)) for k in kids)
                if len(kids) != 1:  # a record's fields
                    return False
                e = kids[0]
            elif e.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) or e.kind in CASTS or \
                    (e.kind == K.CALL_EXPR and e.referenced is not None and e.referenced.kind == K.CONSTRUCTOR):
                kids = [k for k in e.get_children() if k.kind.is_expression()]
                if not kids:
                    return False
                e = kids[-1] if e.kind in CASTS else kids[0]
            else:
                return False
        return False

    def holder_decl(self, c):
        """A variable, field or parameter set to a magic number or to a list
        holding one, or copied from another variable."""
        kids = [k for k in c.get_children() if k.kind.is_expression()]
        if not kids:
            return
        k = kids[-1]  # the initializer, after a template's arguments
        if self.is_magic(evaluate(k)):
            self.holders.add(key(c))
        elif self.magic_list(k):
            self.tables.add(key(c))
        else:
            e = strip(k)
            if e.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and e.referenced is not None:
                self.copies.append((key(c), key(e.referenced), 'copy'))

    def variables(self, expr):
        """The variables an operand reads a value of: itself, or an element
        of a list (by index, or the list searched through its iterators)."""
        e = strip(expr)
        for _ in range(6):
            if e.kind in CASTS:
                kids = [k for k in e.get_children() if k.kind.is_expression()]
                e = strip(kids[-1]) if kids else e
                if not kids:
                    break
            elif e.kind == K.ARRAY_SUBSCRIPT_EXPR or (e.kind == K.CALL_EXPR and e.referenced is not None and (
                    called(e.referenced) in ITERATORS or e.referenced.spelling == 'operator[]')):
                kids = [k for k in e.get_children() if k.kind.is_expression()]
                if e.kind == K.CALL_EXPR and e.referenced.kind == K.CXX_METHOD and kids and \
                        kids[0].kind == K.MEMBER_REF_EXPR:
                    kids = [k for k in kids[0].get_children() if k.kind.is_expression()]  # the object
                elif e.kind == K.CALL_EXPR and e.referenced.spelling != 'operator[]':  # std::begin(t)
                    kids = arguments(e)
                if not kids:
                    break
                e = strip(kids[0])
            else:
                break
        if e.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and e.referenced is not None and \
                e.referenced.kind in (K.VAR_DECL, K.FIELD_DECL, K.PARM_DECL):
            return [key(e.referenced)]
        return []

    def later(self, rel, c, what, operands, values):
        """A comparison whose operands' variables are known at the end."""
        keys = [k for o, v in zip(operands, values) if v is None for k in self.variables(o)]
        if keys:
            self.pending.append((rel, c.location.line, what, keys))

    def resolve(self):
        changed = True
        while changed:
            changed = False
            for to, from_, how in self.copies:
                if from_ in (self.tables if how == 'element' else self.holders) and to not in self.holders:
                    self.holders.add(to)
                    changed = True
                if how == 'copy' and from_ in self.tables and to not in self.tables:
                    self.tables.add(to)
                    changed = True
        for rel, line, what, keys in self.pending:
            if any(k in self.holders or k in self.tables for k in keys):
                self.faults.add((rel, line, 'compared', what))

    def arithmetic(self, rel, c, stack, left, right, values):
        """A magic number compared through arithmetic: (m ^ M) == 0,
        m - M == 0, !(m ^ M), m + k == c, whose equal comparison of m alone
        is with a magic number."""
        if sum(isinstance(v, int) for v in values) != 1 or any(v is not None and not isinstance(v, int)
                                                               for v in values):
            return
        child, other = c, None
        for parent in reversed(stack):
            if parent.type.get_canonical().kind == ci.TypeKind.BOOL and \
                    (parent.kind == K.UNEXPOSED_EXPR or parent.kind in CASTS):
                other = 0  # tested as a truth: != 0
                break
            if parent.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) or parent.kind in CASTS:
                child = parent
                continue
            if parent.kind == K.BINARY_OPERATOR and parent.type.get_canonical().kind == ci.TypeKind.BOOL:
                kids = list(parent.get_children())
                if len(kids) == 2 and child in kids:  # its operands are not truths: a comparison
                    other = evaluate(kids[1] if kids[0] == child else kids[0])
            break
        if not isinstance(other, int):
            return
        op = self.operator(c, left, right)
        k = values[0] if isinstance(values[0], int) else values[1]
        if op == '^':
            alone = k ^ other
        elif op == '+':
            alone = other - k
        elif op == '-':
            alone = other + k if values[1] == k else k - other
        else:
            return
        if self.is_magic(alone):
            self.fault(rel, c, 'compared', 'through ' + op)

# ---- the objects, parsed in parallel -----------------------------------------

_index = None


def parse(command, directory):
    """The translation unit of a compile command, and its errors."""
    global _index
    if _index is None:
        _index = ci.Index.create()
    args = [a for a in command[1:-1]] + ['-Wno-everything']
    tu = _index.parse(command[-1], args=args, options=ci.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD)
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    return tu, errors


def unit_faults(job):
    """(faults, errors) of one compile command: (command, directory, root,
    names, magics, backend symbols)."""
    command, directory, root, names, magics, symbols = job
    cwd = os.getcwd()
    os.chdir(directory)
    try:
        tu, errors = parse(command, directory)
    finally:
        os.chdir(cwd)
    if errors:
        return set(), [f'{command[-1]}: ' + e for e in errors[:3]]
    unit = Unit(root, tu, names, magics, symbols)
    unit.walk()
    return unit.faults, []


UNSIGNED = (ci.TypeKind.UCHAR, ci.TypeKind.CHAR_U, ci.TypeKind.USHORT, ci.TypeKind.UINT, ci.TypeKind.ULONG,
            ci.TypeKind.ULONGLONG)


def magic_values(objs):
    """The magic numbers, as the compiler reads tarnrt/tcoff.h."""
    obj = next(o for o in sorted(objs.deps) if any(objs.rel(m) == 'tarnrt/tcoff.cpp' for m in objs.members(o)))
    args, directory = objs.command(obj)
    command = objs.alone_command(obj, args, os.path.join(objs.root, 'tarnrt', 'tcoff.h'), [])
    cwd = os.getcwd()
    os.chdir(directory)
    try:
        tu, errors = parse(command, directory)
    finally:
        os.chdir(cwd)
    values = set()

    def visit(c):
        for k in c.get_children():
            if k.kind == K.ENUM_DECL and k.spelling == 'TcoffMagic':
                # The binding reads the values as signed when the underlying
                # type is spelled through a typedef (uint16_t).
                base = k.enum_type.get_canonical()
                mask = (1 << 8 * base.get_size()) - 1 if base.kind in UNSIGNED else -1
                values.update(e.enum_value & mask for e in k.get_children() if e.kind == K.ENUM_CONSTANT_DECL)
            elif k.kind == K.NAMESPACE:
                visit(k)
    visit(tu.cursor)
    if errors or not values:
        raise RuntimeError('tarnrt/tcoff.h gives no magic number: ' + '; '.join(errors[:3]))
    return values


def backend_symbols(objs):
    """The linker names of what the back-ends' objects define."""
    files = sorted(o for o in objs.deps if any((objs.rel(m) or '').startswith(BACKENDS + '/') for m in objs.members(o)))
    if not files:
        raise RuntimeError('the build compiles no back-end')
    out = subprocess.run(['nm', '-g', '--defined-only', '-P'] + files, check=True, capture_output=True,
                         text=True).stdout
    # Strong definitions only: an inline function or variable of a core
    # header that a back-end uses is defined weakly in its object too.
    return {fields[0] for fields in (line.split() for line in out.splitlines())
            if len(fields) >= 2 and fields[1] in ('T', 'D', 'B', 'R')}


def checked_objects(objs):
    """The objects that compile a checked source, with the source libclang
    parses (a unity batch as a whole)."""
    for obj in sorted(objs.deps):
        if any(checked(objs.rel(m)) for m in objs.members(obj)):
            yield obj, objs.deps[obj][0]


def run(jobs):
    faults, errors = set(), []
    workers = max(1, min(len(jobs), os.cpu_count() or 2))
    with concurrent.futures.ProcessPoolExecutor(workers) as pool:
        for found, wrong in pool.map(unit_faults, jobs):
            faults |= found
            errors += wrong
    return faults, errors


def jobs_for(objs, work, names, magics, symbols):
    jobs = []
    for obj, path in work:
        args, directory = objs.command(obj)
        jobs.append((objs.alone_command(obj, args, path, []), directory, objs.root, names, magics, symbols))
    return jobs


def unread_headers(objs, work):
    """A header of the checked folders that no object reads, with an object
    of its folder whose command parses it alone."""
    read = {objs.rel(p) for obj, _ in work for p in objs.includes(obj) + objs.members(obj)}
    for top in CHECKED:
        for d, dirs, files in os.walk(os.path.join(objs.root, top)):
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(d, f), objs.root).replace(os.sep, '/')
                if f.endswith('.h') and checked(rel) and rel not in read:
                    owner = next(obj for obj, _ in work if objs.rel(objs.members(obj)[0]).startswith(top + '/'))
                    yield owner, os.path.join(d, f)


def check(root, build, names):
    objs = layers.Objects(build, root)
    work = list(checked_objects(objs))
    work += list(unread_headers(objs, work))
    faults, errors = run(jobs_for(objs, work, names, magic_values(objs), backend_symbols(objs)))
    return sorted(faults), errors, len(work)


def processor_names(program):
    out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line]


# ---- planted switches --------------------------------------------------------

# Switches on a processor, each planted at the end of a real source (or a new
# file, included by the riders' lines): (the rule that must report it, file,
# code, riders).
PLANTS = [
    # a back-end picked by its descriptor, without its header
    ('backend', 'tarnasm/dir_sections.cpp', 'namespace tarnasm { extern const BackendDesc kZ180Backend; }\n'
     'static bool planted_1(const tarnasm::BackendDesc* b) { return b == &tarnasm::kZ180Backend; }'),
    # ... and with it: any name of the back-ends
    ('backend', 'tarnasm/passloop.cpp', '#include "tarnasm/targets/z380.h"\n'
     'static const void* planted_2() { return &tarnasm::kZ380Backend; }'),
    ('backend', 'tarnasm/main.cpp',
     'static size_t planted_42() { return tarnasm::first_target_of_each_kind(tarnasm::kBackends).size(); }'),
    ('backend', 'tarnasm/output.cpp', '#include "tarnasm/targets/backends.h"\n'
     'static size_t planted_3() { return tarnasm::kBackends.rows.size(); }'),
    # names: pieces, raw, wide, macro, stringized, characters, string_view, strcmp
    ('name', 'tarnasm/dir_sections.cpp',
     'static bool planted_4(const char* n) { return std::string(n) == "Z1" "80"; }'),
    ('name', 'tarnasm/passloop.cpp', 'static bool planted_5(const char* n) { return std::strcmp(n, R"(Z380)") == 0; }'),
    ('name', 'tarnlink/map.cpp', 'static const char16_t* planted_6 = u"cep";'),
    ('name', 'tarnlink/driver.cpp', '#define PLANTED_NAME "eZ80"\n'
     'static bool planted_7(const std::string& n) { return n == PLANTED_NAME; }'),
    ('name', 'tarnlink/output.cpp', '#define PLANTED_TEXT(x) #x\n'
     'static bool planted_8(const std::string& n) { return n == PLANTED_TEXT(Z89C50); }'),
    ('name', 'tarnasm/layout.cpp', "static bool planted_9(const char* n) { constexpr char z[] = {'Z', '1', '8', '8', 0}; "
     'return std::strcmp(n, z) == 0; }'),
    ('name', 'tarnasm/symbols.cpp', '#include <string_view>\nusing namespace std::literals;\n'
     'static bool planted_10(std::string_view n) { return n == "Z8PLUS"sv; }'),
    ('name', 'tarnasm/expr.cpp', '#include "tarnrt/search.h"\n'
     'static bool planted_11(const char* p) { return tarnrt::equal_nocase(p, "mosquito"); }'),
    ('name', 'tarnasm/listing.cpp', 'static bool planted_41(const char* n) { return n == "Z180"; }'),
    ('name', 'tarnlink/symtab.cpp', "static bool planted_12(const std::string& n) { return n == std::string{'Z', '8'}; }"),
    # ... pieces joined at run time
    ('name', 'tarnlink/relocate.cpp', 'static bool planted_71(const std::string& n) { return n == std::string("Z1") + "80"; }'),
    ('name', 'tarnlink/overlay.cpp', "static bool planted_72(const std::string& n) { return std::string(\"z3\") + '8' + \"0\" == n; }"),
    ('name', 'tarnasm/listing.cpp',
     'static bool planted_73(std::string_view n) { return n == std::string{"Z8P"} + std::string("LUS"); }'),
    # magic numbers: any base or suffix, a constexpr, an enumerator, a cast, a switch
    ('compared', 'tarnlink/relocate.cpp', 'static bool planted_13(uint16_t m) { return m == 0x8180; }'),
    ('compared', 'tarnlink/spaces.cpp', 'static bool planted_14(unsigned kind) { return kind == 33152u; }'),
    ('compared', 'tarnlink/overlay.cpp', 'static bool planted_15(uint32_t k) { return k != 0100600UL; }'),
    ('compared', 'tarnlink/library.cpp', 'static constexpr uint16_t kPlanted16 = 0x8C00;\n'
     'static bool planted_16(uint16_t m) { return m >= kPlanted16; }'),
    ('compared', 'tarnlink/allocate.cpp', 'enum class Planted17 : uint16_t { Cep = 0x8CE0 };\n'
     'static bool planted_17(uint16_t m) { return m == static_cast<uint16_t>(Planted17::Cep); }'),
    ('compared', 'tarnlink/commands.cpp', 'static int planted_18(uint16_t m) { switch (m) { case 0x8462: return 1; '
     'default: return 0; } }'),
    ('compared', 'tarnlink/linkedobj.cpp', 'static bool planted_19(uint16_t m) { return m == 0x8100 + 0x88; }'),
    ('compared', 'tarnasm/objwriter.cpp', 'static bool planted_20(const std::vector<uint16_t>& v) '
     '{ return std::find(v.begin(), v.end(), 0x8E00) != v.end(); }'),
    ('compared', 'tarnlink/cmdexpr.cpp', '#define PLANTED_IS(m) ((m) == 0x808C)\n'
     'static bool planted_21(uint16_t m) { return PLANTED_IS(m); }'),
    ('compared', 'tarnlink/report.cpp', 'static int planted_22(uint16_t m) { switch (m) { case 0x8C00 ... 0x8CFF: return 1; '
     'default: return 0; } }'),
    # ... through arithmetic
    ('compared', 'tarnlink/relocate.cpp', 'static bool planted_52(uint16_t m) { return (m ^ 0x8180) == 0; }'),
    ('compared', 'tarnlink/spaces.cpp', 'static bool planted_53(uint16_t m) { return m - 0x8180 == 0; }'),
    ('compared', 'tarnlink/overlay.cpp', 'static bool planted_54(uint16_t m) { return !(m ^ 0x8C25); }'),
    ('compared', 'tarnlink/library.cpp', 'static int planted_55(uint16_t m) { if (m - 0x8380) return 0; return 1; }'),
    ('compared', 'tarnlink/allocate.cpp', 'static bool planted_56(uint16_t m) { return (m ^ 0x8000) != 0x0180; }'),
    ('compared', 'tarnlink/commands.cpp', 'static bool planted_57(uint16_t m) { return 0x8462 - m == 0 || m + 0x10 == 0x8C60; }'),
    # ... through a variable, a field, a parameter's default, a copy
    ('compared', 'tarnlink/linkedobj.cpp', 'static bool planted_58(uint16_t m) { unsigned v = 0x8180; return m == v; }'),
    ('compared', 'tarnlink/cmdexpr.cpp', 'static bool planted_59(uint16_t m) { unsigned v = 0; v = 0x8C25; return v == m; }'),
    ('compared', 'tarnlink/report.cpp',
     'static bool planted_60(uint16_t m) { unsigned v = 0x8380; unsigned w = v; return w != m; }'),
    ('compared', 'tarnasm/objwriter.cpp', 'struct Planted61 { uint16_t v = 0x8462; };\n'
     'static bool planted_61(const Planted61& p, uint16_t m) { return m == p.v; }'),
    ('compared', 'tarnasm/hexout.cpp', 'static bool planted_62(uint16_t m, uint16_t v = 0x8001) { return m == v; }'),
    ('compared', 'tarnasm/debugwriter.cpp', 'static bool planted_63(const std::vector<uint16_t>& t) '
     '{ uint16_t v = 0x808C; return std::find(t.begin(), t.end(), v) != t.end(); }'),
    # ... a list of them searched
    ('compared', 'tarnlink/objread.cpp',
     'static bool planted_64(uint16_t m) { for (auto v : {0x8180u, 0x8C00u}) if (m == v) return true; return false; }'),
    ('compared', 'tarnlink/cmdscan.cpp', 'static const uint16_t kPlanted65[] = {0x8188, 1};\n'
     'static bool planted_65(uint16_t m) { for (uint16_t v : kPlanted65) if (v == m) return true; return false; }'),
    ('compared', 'tarnlink/driver.cpp', 'static const uint16_t kPlanted66[] = {2, 0x8E00};\n'
     'static bool planted_66(uint16_t m) { for (size_t i = 0; i < 2; ++i) if (m == kPlanted66[i]) return true; return false; }'),
    ('compared', 'tarnlink/map.cpp', 'static const uint16_t kPlanted67[] = {0x8C50};\n'
     'static bool planted_67(uint16_t m) { return std::find(std::begin(kPlanted67), std::end(kPlanted67), m) != std::end(kPlanted67); }'),
    ('compared', 'tarnasm/layout.cpp',
     'static bool planted_68(uint16_t m) { const std::vector<uint16_t> t{0x8CE0}; return std::find(t.begin(), t.end(), m) != t.end(); }'),
    ('compared', 'tarnasm/symbols.cpp',
     'static bool planted_69(uint16_t m) { std::array<uint16_t, 2> t{{0x8380, 0}}; return t[1] == m || t.at(0) == m; }'),
    ('compared', 'tarnasm/expr.cpp',
     'static bool planted_70(uint16_t m) { const std::set<uint16_t> s{0x8000, 1}; return s.count(m) != 0; }'),
    ('compared', 'tarnasm/passloop.cpp', 'static const uint16_t kPlanted75[] = {0x8C00};\n'
     'static bool planted_75(uint16_t m) { return std::ranges::find(kPlanted75, m) != std::ranges::end(kPlanted75); }'),
    ('compared', 'tarnasm/dir_sections.cpp', 'static bool planted_76(const std::vector<uint16_t>& v) '
     '{ return std::ranges::count(v, 0x8188) != 0; }'),
    # the magic constants by name, and magic numbers stored into a magic
    ('constant', 'tarnlink/objread.cpp', 'static bool planted_23(uint16_t magic) { return magic == tarnrt::TCOFF_MAGIC_Z180; }'),
    ('stored', 'tarnlink/cmdscan.cpp', 'static void planted_24(tarnlink::Linker& lk) { if (lk.run.magic == 0) lk.run.magic = 0x8C00; }'),
    ('stored', 'tarnlink/driver.cpp', 'static const tarnrt::ObjectKind* planted_25() { return tarnrt::object_kind(0x8380); }'),
    ('stored', 'tarnasm/hexout.cpp', 'static constexpr tarnasm::TargetKind kPlanted26 = {.magic = 0x8001};'),
    ('stored', 'tarnasm/debugwriter.cpp', 'static uint16_t planted_27_magic() { return 0x8188; }'),
    # the object kinds' rows by place
    ('row', 'tarnlink/relocate.cpp',
     'static bool planted_28(const tarnrt::ObjectKind* k) { return k == &tarnrt::kObjectKinds[3]; }'),
    ('row', 'tarnlink/spaces.cpp', 'static const tarnrt::ObjectKind* planted_29() { return tarnrt::kObjectKinds + 2; }'),
    ('row', 'tarnlink/output.cpp', 'static const char* planted_30() { return tarnrt::kObjectKinds->name; }'),
    # ... through the iterator helpers, a pointer set from them, the end
    ('row', 'tarnlink/map.cpp', 'static const tarnrt::ObjectKind* planted_45() { return std::next(tarnrt::kObjectKinds, 3); }'),
    ('row', 'tarnlink/library.cpp', 'static const char* planted_46() { return std::next(tarnrt::kObjectKinds)->name; }'),
    ('row', 'tarnlink/symtab.cpp', 'static const tarnrt::ObjectKind* planted_47() '
     '{ const tarnrt::ObjectKind* p = tarnrt::kObjectKinds; std::advance(p, 2); return p; }'),
    ('row', 'tarnlink/commands.cpp', 'static const tarnrt::ObjectKind* planted_48() '
     '{ auto p = tarnrt::kObjectKinds; p += 4; return p; }'),
    ('row', 'tarnlink/cmdexpr.cpp', 'static const tarnrt::ObjectKind& planted_49() { return 3[tarnrt::kObjectKinds]; }'),
    ('row', 'tarnlink/report.cpp', 'static const tarnrt::ObjectKind* planted_50() '
     '{ return std::prev(tarnrt::kObjectKinds + tarnrt::kObjectKindCount); }'),
    ('row', 'tarnlink/driver.cpp', 'static const tarnrt::ObjectKind* planted_74() '
     '{ return std::ranges::next(tarnrt::kObjectKinds, 1); }'),
    ('row', 'tarnlink/linkedobj.cpp', 'static const tarnrt::ObjectKind& planted_51() '
     '{ const auto* end = tarnrt::kObjectKinds + tarnrt::kObjectKindCount; return end[-2]; }'),
    # descriptors compared with a particular row or a constant identity
    ('descriptor', 'tarnasm/backend.cpp', 'static bool planted_31(const tarnasm::TargetDesc* t) { return std::strncmp(t->name, "Z89", 3) == 0; }'),
    ('descriptor', 'tarnasm/targets_data.cpp', "static bool planted_32(const tarnasm::TargetDesc* t) { return t->name[1] == '8'; }"),
    ('descriptor', 'tarnasm/equates.cpp', 'static bool planted_43(const tarnasm::InstructionSet* s) '
     '{ return std::string_view(s->name).starts_with("Z8"); }'),
    ('descriptor', 'tarnasm/layout.cpp', 'static bool planted_33(const tarnasm::Assembler& a) { return a.processor.type == 3; }'),
    ('descriptor', 'tarnlink/map.cpp', 'static const tarnrt::ObjectKind kPlanted34[2] = {};\n'
     'static bool planted_34(const tarnrt::ObjectKind* k) { return k == &kPlanted34[1]; }'),
    # tarnrt, outside the rows' two files
    ('constant', 'tarnrt/tcoff.cpp', 'static bool planted_35(uint16_t m) { return m == tarnrt::TCOFF_MAGIC_Z89C25; }'),
    ('name', 'tarnrt/diag.cpp', 'static const char* planted_36 = "Z8/DSP";'),
    ('compared', 'tarnrt/search.h', 'inline bool planted_37(uint16_t m) { return m == 0x8E00; }', [('tarnrt/search.cpp', '')]),
    # a header of the core, a .def and an .inc file the compiler reads, and a
    # header no source reads, parsed alone
    ('name', 'tarnasm/sections.h', 'inline bool planted_38(const char* n) { return n && n[0] && std::string_view(n) == "Z382"; }',
     [('tarnasm/sections.cpp', '')]),
    ('compared', 'tarnasm/planted.def', 'static bool planted_39(uint16_t m) { return m == 0x8C50; }',
     [('tarnasm/conditional.cpp', '#include "tarnasm/planted.def"')]),
    ('compared', 'tarnlink/planted_unread.h', 'inline bool planted_44(uint16_t m) { return m == 0x8188; }'),
    ('name', 'tarnlink/planted.inc', 'static const char* const planted_40[] = {"z8", "other"};',
     [('tarnlink/allocate.cpp', '#include "tarnlink/planted.inc"')]),
]
# Lines that pass wherever they stand.
PASSING = [
    ('tarnlink/driver.cpp', '// the Z180 keeps its low byte first (TCOFF_MAGIC_Z180)'),
    ('tarnlink/driver.cpp', '/* "Z380" */ static int passing_1 = 1;'),
    ('tarnlink/map.cpp', 'static const char* passing_2 = "Z180 family";'),
    ('tarnlink/map.cpp', 'static uint32_t passing_3 = 0x8180;  // an address: no comparison, no magic'),
    ('tarnlink/spaces.cpp',
     'static void passing_4(tarnlink::Linker& lk) { if (lk.run.magic == 0) lk.run.magic = tarnrt::default_object_kind().magic; }'),
    ('tarnlink/relocate.cpp', 'static bool passing_5(uint32_t v) { return v >= 0x8000 - 1 && v + 1 < 0x10000; }'),
    ('tarnlink/relocate.cpp', 'static bool passing_6(const tarnrt::ObjectKind* k, uint16_t m) '
     '{ return k->magic == m && k->name != nullptr && k->magic != 0; }'),
    ('tarnlink/overlay.cpp', 'static size_t passing_7() { size_t n = 0; for (size_t i = 0; i < tarnrt::kObjectKindCount; ++i) '
     'n += tarnrt::kObjectKinds[i].lowByteFirst; return n; }'),
    ('tarnasm/backend.cpp', 'static bool passing_8(const tarnasm::TargetDesc* t, const char* n) '
     '{ return std::strcmp(t->name, n) == 0 && t->name[0] != 0 && std::strcmp(t->name, "") != 0; }'),
    ('tarnasm/layout.cpp', 'static int passing_9(int x) { switch (x) { case 0x7FFF: return 1; default: return 0; } }'),
    # walking the rows one by one, from their start or by a variable step
    ('tarnlink/overlay.cpp', 'static size_t passing_10() { size_t n = 0; for (const tarnrt::ObjectKind* p = tarnrt::kObjectKinds; '
     'p != tarnrt::kObjectKinds + tarnrt::kObjectKindCount; ++p) n += p->lowByteFirst + (*p).lowByteFirst; return n; }'),
    ('tarnlink/overlay.cpp', 'static size_t passing_11(size_t i) { const auto* p = tarnrt::kObjectKinds; '
     'return std::next(p, i)->lowByteFirst + p[i].lowByteFirst; }'),
    # a sign extended through the top bit, an offset from an address
    ('tarnasm/expr.cpp', 'static bool passing_12(uint16_t v) { return ((v ^ 0x8000) - 0x8000) < -128 || v - 0x8180 < 16; }'),
    # a magic held but not compared, a variable compared that holds none, a
    # list searched that holds none
    ('tarnlink/map.cpp', 'static uint32_t passing_13(uint32_t off) { uint32_t base = 0x8180; return base + off; }'),
    ('tarnlink/map.cpp', 'static bool passing_14(const tarnrt::ObjectKind* k, uint16_t m) '
     '{ unsigned v = k->magic; unsigned w = v; return m == w; }'),
    ('tarnlink/map.cpp', 'static const uint16_t kPassing15[] = {1, 2};\n'
     'static bool passing_15(uint16_t m) { for (uint16_t v : kPassing15) if (v == m) return true; '
     'return std::find(std::begin(kPassing15), std::end(kPassing15), m) != std::end(kPassing15); }'),
    # a text joined with one not constant
    ('tarnlink/spaces.cpp', 'static std::string passing_16(const std::string& s) { return std::string("Z") + s + "80"; }'),
]
PLANT_INCLUDES = ('#include <algorithm>\n#include <array>\n#include <cstdint>\n#include <cstring>\n#include <iterator>\n'
                  '#include <set>\n#include <string>\n'
                  '#include <string_view>\n#include <vector>\n#include "tarnrt/objectkinds.h"\n#include "tarnrt/tcoff.h"\n')


def self_test(root, build, names):
    copy, src = layers.copy_tree(root, build)
    wrong = 0
    try:
        objs = layers.Objects(build, root, src)
        rows = [(p[1], p[2], p[0], p[3] if len(p) > 3 else []) for p in PLANTS] + \
               [(rel, code, None, []) for rel, code in PASSING]
        files, riders = {}, {}
        for row in rows:
            files.setdefault(row[0], []).append(row)
            for rider, line in row[3]:
                riders.setdefault(rider, []).append(line)
        spans = []
        for rel, planted in files.items():
            path = os.path.join(src, rel)
            text = open(path).read() if os.path.exists(path) else ''
            text += '\n' + PLANT_INCLUDES
            for row in planted:
                first = text.count('\n') + 1
                text += row[1] + '\n'
                spans.append((rel, first, text.count('\n'), row))
            with open(path, 'w') as f:
                f.write(text)
        for rel, lines in riders.items():
            with open(os.path.join(src, rel), 'a') as f:
                f.write('\n' + '\n'.join(lines) + '\n')
        # Each planted or riding source alone, with its object's command, and
        # a header no object reads.
        work = []
        for rel in sorted(set(files) | set(riders)):
            if not rel.endswith('.cpp'):
                continue
            path = os.path.join(src, rel)
            owner = next((obj for obj in sorted(objs.deps) if path in objs.members(obj)), None)
            if owner is None:
                print(f'no object of the build compiles {rel}')
                wrong += 1
                continue
            work.append((owner, path))
        work += list(unread_headers(objs, list(checked_objects(objs))))
        found, errors = run(jobs_for(objs, work, names, magic_values(objs), backend_symbols(objs)))
        for e in errors:
            print('does not compile: ' + e)
            wrong += 1
        caught = 0
        for rel, first, last, (_, code, fault, _) in spans:
            hits = [f for f in found if f[0] == rel and first <= f[1] <= last]
            if fault and not any(h[2] == fault for h in hits):
                print(f'missed ({RULES[fault]}): {rel}: {code}')
                wrong += 1
            elif not fault and hits:
                print(f'misfired ({RULES[hits[0][2]]}): {rel}: {code}')
                wrong += 1
            elif fault:
                caught += 1
                print(f'caught: {rel}:{hits[0][1]}: {", ".join(sorted({RULES[h[2]] for h in hits}))}')
        print(f'processor names self-test: {len(PLANTS)} planted, {caught} caught; '
              f'{len(PASSING)} passing, {wrong} wrong')
    finally:
        shutil.rmtree(copy)
    return 1 if wrong or caught != len(PLANTS) else 0


def main(argv):
    test = len(argv) == 5 and argv[1] == '--self-test'
    if len(argv) != 4 and not test:
        print('usage: %s [--self-test] <source-root> <build-folder> <names-program>' % argv[0])
        return 2
    root, build = (os.path.realpath(a) for a in argv[-3:-1])
    names = processor_names(argv[-1])
    if not names:
        print(f'{argv[-1]} named no processor')
        return 1
    if test:
        return self_test(root, build, names)
    found, errors, units = check(root, build, names)
    for e in errors:
        print('does not compile: ' + e)
    for rel, line, rule, what in found:
        print(f'{rel}:{line}: {RULES[rule]}' + (f' ({what})' if what else ''))
    print(f'processor names: {len(found)} fault(s) over {len(names)} names in {units} translation units')
    return 1 if found or errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
