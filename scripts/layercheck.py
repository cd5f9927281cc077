#!/usr/bin/env python3
"""The layer check behind scripts/check-includes.

Reads the layer table in the README's Layout section ("| N | folder, folder | library | ... |" under
the layers marker). A layer's folders form one library when the table names one; otherwise every
folder is a library of its own, and those do not link each other.

Includes (always): every #include in src/ and tests/<folder>/ is resolved the way the compiler does
(the including file's folder first, then src/ and, for tests, tests/), so "../ui2/x.h", "x.h" and
<core/x.h> count like "core/x.h". A file may include its own folder, a folder of its own library
and the layers below it; tests/support is shared by all and not checked.

Symbols (with --build DIR, after the build): for every library, its archive taken whole with the
libraries of the layers below must leave no symbol of the project undefined; and no header of a
folder may declare a function or variable that is defined only above the folder's library.
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Known crossings that stay, as "path:included/header.h" (the include as written). Keep it empty.
EXCEPTIONS = set()


def read_layers():
    layer_of, library_of, libraries = {}, {}, {}
    on = seen = False
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        for line in f:
            if "<!-- layers:" in line:
                on = True
                continue
            if not on:
                continue
            if not line.startswith("|"):
                if seen:
                    break
                continue
            seen = True
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3 or not cells[0].isdigit():
                continue
            n = int(cells[0])
            lib = cells[2]
            for folder in (x.strip() for x in cells[1].split(",")):
                if not folder:
                    continue
                layer_of[folder] = n
                library_of[folder] = lib or folder
                libraries.setdefault(lib or folder, n)
    return layer_of, library_of, libraries


# ---------------------------------------------------------------------------------------------
# Includes

SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".ipp", ".tcc")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(rel):
    """('src'|'tests', folder) of a path relative to the root, or None."""
    parts = rel.split("/")
    if len(parts) >= 3 and parts[0] in ("src", "tests"):
        return parts[0], parts[1]
    return None


def resolve(path, quote, inc, is_test):
    """The root-relative path an include lands on, or None for a system header."""
    here = os.path.dirname(path)
    roots = ["src"] + (["tests"] if is_test else [])
    candidates = ([os.path.join(here, inc)] if quote == '"' else []) + [os.path.join(r, inc) for r in roots]
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(os.path.join(ROOT, c)):
            return c
    if quote == "<":
        return None
    # A file that does not exist (yet): read the path as written.
    if inc.startswith("./") or inc.startswith("../") or "/" not in inc:
        return os.path.normpath(os.path.join(here, inc))
    return os.path.normpath(os.path.join("src", inc))


def check_includes(layer_of, library_of):
    problems, excepted = [], []
    counts = {"UPWARD": 0, "SIDEWAYS": 0, "INTO-TESTS": 0}
    for top in ("src", "tests"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), ROOT)
                where = folder_of(path)
                if not where or where[1] not in layer_of:
                    continue
                is_test, src = where[0] == "tests", where[1]
                with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for no, text in enumerate(lines, 1):
                    m = INCLUDE_RE.match(text)
                    if not m:
                        continue
                    quote, inc = m.group(1), m.group(2)
                    target = resolve(path, quote, inc, is_test)
                    if target is None:
                        continue
                    tw = folder_of(target)
                    if not tw:
                        continue
                    if tw[0] == "tests" and not is_test:
                        kind = "INTO-TESTS"
                        why = "test code"
                    else:
                        dst = tw[1]
                        if dst == "support" or dst not in layer_of or dst == src:
                            continue
                        ls, ld = layer_of[src], layer_of[dst]
                        if ld < ls or (ld == ls and library_of[dst] == library_of[src]):
                            continue
                        if ld > ls:
                            kind, why = "UPWARD", "layer %d over %d" % (ld, ls)
                        else:
                            kind = "SIDEWAYS"
                            why = "layer %d, library %s beside %s" % (ld, library_of[dst], library_of[src])
                    written = '"%s"' % inc if quote == '"' else "<%s>" % inc
                    line = "%s:%d includes %s -> %s (%s)" % (path, no, written, target, why)
                    if "%s:%s" % (path, inc) in EXCEPTIONS:
                        excepted.append("allowed    " + line)
                    else:
                        counts[kind] += 1
                        problems.append("%-10s %s" % (kind, line))
    return problems, excepted, counts


# ---------------------------------------------------------------------------------------------
# Symbols

DEFINED = set("TDBRVWGSCiu")
STRONG = set("TDBRGS")


def read_archive(path):
    """{symbol: type} of the defined and [(member, symbol)] of the undefined globals."""
    out = subprocess.run(["nm", "-g", "-P", "-A", path], capture_output=True, text=True, check=True).stdout
    defined, undefined = {}, []
    for line in out.splitlines():
        head, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        sym, typ = fields[0], fields[1]
        member = head[head.find("[") + 1:-1] if head.endswith("]") else head
        if typ in ("U", "w", "v"):
            undefined.append((member, sym))
        elif typ in DEFINED:
            if typ in STRONG or sym not in defined:
                defined[sym] = typ
    return defined, undefined


def demangle(symbols):
    symbols = list(symbols)
    if not symbols:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(symbols, out))


def plain_name(demangled):
    """'ns::Cls::f' of 'ns::Cls::f(int) const', or None for templates and operators."""
    cut = len(demangled)
    for i, ch in enumerate(demangled):
        if ch == "<":
            return None
        if ch == "(":
            cut = i
            break
    name = demangled[:cut]
    if "operator" in name or " " in name or not name:
        return None
    return name


# A small reader of C++ headers: the names that a header declares (not defines) at namespace or
# class scope, qualified by their namespaces and classes.
TOKEN_RE = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")
SKIP_START = {"typedef", "using", "static_assert", "friend", "template", "namespace", "enum"}
NOT_DECL = {"inline", "constexpr", "consteval", "constinit", "__inline"}


def strip_source(text):
    """Comments, literals and preprocessor lines blanked, line breaks kept."""
    out, i, n = [], 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" __string__ " if c == '"' else " 0 ")
            i = j + 1
            continue
        if c == "\n":
            at_line_start = True
        out.append(c)
        i += 1
    return "".join(out)


def header_declarations(path):
    text = strip_source(open(path, encoding="utf-8", errors="replace").read())
    tokens = []
    for no, line in enumerate(text.split("\n"), 1):
        tokens.extend((t, no) for t in TOKEN_RE.findall(line))
    found = []
    scopes = []  # (kind, name): kind "ns", "class", "skip" (templates, anonymous namespaces), "block"
    stmt = []

    def qualified(name):
        path = [s[1] for s in scopes if s[1]]
        return "::".join(path + [name])

    def declares(stmt):
        toks = [t for t, _ in stmt]
        if not toks or toks[0] in SKIP_START or NOT_DECL & set(toks):
            return None
        if toks[-2:] in (["=", "default"], ["=", "delete"], ["=", "0"]):
            return None
        in_class = scopes and scopes[-1][0] == "class"
        if not in_class and "static" in toks:
            return None
        depth = 0
        for i, t in enumerate(toks):
            if t in ("(", "["):
                if t == "(" and depth == 0:
                    # A function: the name right before the parameters.
                    if "=" in toks[:i] or i < 2 or not re.match(r"[A-Za-z_]\w*$", toks[i - 1]):
                        return None
                    if toks[i - 1] in ("alignas", "__attribute__", "decltype", "noexcept", "operator"):
                        return None
                    j = i - 1
                    while j >= 2 and toks[j - 1] == "::" and re.match(r"[A-Za-z_]\w*$", toks[j - 2]):
                        j -= 2
                    if j == 0 or toks[j - 1] in ("~", "operator", ".", "->", "::"):
                        return None
                    return "".join(toks[j:i])
                depth += 1
            elif t in (")", "]"):
                depth -= 1
        # A variable: declared only with extern at namespace scope, or static in a class.
        if not (("extern" in toks and not in_class) or (in_class and "static" in toks)):
            return None
        end = next((k for k, t in enumerate(toks) if t in ("[", "=", "{")), len(toks))
        names = [t for t in toks[:end] if re.match(r"[A-Za-z_]\w*$", t)]
        return names[-1] if names else None

    for tok, no in tokens:
        top = scopes[-1][0] if scopes else "ns"
        if top in ("block", "skip"):
            if tok == "{":
                scopes.append(("block", None) if top == "block" else ("skip", None))
            elif tok == "}":
                scopes.pop()
                if not scopes or scopes[-1][0] in ("ns", "class"):
                    # A body closed: a function definition ends here, an initializer or a class
                    # body runs on to its ";".
                    toks = [t for t, _ in stmt]
                    if toks and "(" in toks and "=" not in toks and not {"class", "struct", "union", "enum"} & set(toks):
                        stmt = []
            continue
        if tok == "{":
            toks = [t for t, _ in stmt]
            if toks[:1] == ["namespace"]:
                names = [t for t in toks[1:] if t != "::" and t != "inline"]
                scopes.append(("ns", "::".join(names)) if names else ("skip", None))
                stmt = []
            elif toks[:1] == ["extern"] and toks[1:2] == ["__string__"]:
                scopes.append(("ns", ""))
                stmt = []
            elif "template" in toks:
                scopes.append(("skip", None))
            elif "enum" in toks:
                scopes.append(("block", None))
            elif {"class", "struct", "union"} & set(toks) and "(" not in toks and "=" not in toks:
                k = max(i for i, t in enumerate(toks) if t in ("class", "struct", "union"))
                name = next((t for t in toks[k + 1:] if re.match(r"[A-Za-z_]\w*$", t) and t not in ("final", "alignas")), "")
                scopes.append(("class", name) if name else ("skip", None))
                stmt = []
            else:
                scopes.append(("block", None))
            continue
        if tok == "}":
            if scopes:
                scopes.pop()
            stmt = []
            continue
        if tok == ";":
            name = declares(stmt)
            if name:
                found.append((qualified(name), stmt[0][1]))
            stmt = []
            continue
        if tok == ":" and [t for t, _ in stmt] in (["public"], ["private"], ["protected"]):
            stmt = []
            continue
        stmt.append((tok, no))
    return found


def check_symbols(build, layer_of, library_of, libraries):
    listing = os.path.join(build, "layer-libraries.txt")
    if not os.path.isfile(listing):
        return ["check-includes: %s is missing: configure the build first" % listing], 0
    archives = {}
    for line in open(listing):
        if line.strip():
            lib, path = line.rstrip("\n").split("\t")[:2]
            if lib in libraries:
                archives[lib] = path
    missing = [lib for lib, path in archives.items() if not os.path.isfile(path)]
    if missing:
        return ["check-includes: no archive for %s in %s: build first" % (", ".join(missing), build)], 0
    defined, undefined = {}, {}
    for lib, path in archives.items():
        defined[lib], undefined[lib] = read_archive(path)
    owners = defaultdict(list)
    for lib, syms in defined.items():
        for s in syms:
            owners[s].append(lib)

    def below(n):
        return [l for l in archives if libraries[l] < n]

    problems, needed = [], set()
    # The whole archive with the layers below it.
    for lib in archives:
        n = libraries[lib]
        have = set(defined[lib])
        for l in below(n):
            have.update(defined[l])
        for member, sym in undefined[lib]:
            if sym in have or sym not in owners:
                continue
            needed.add(sym)
            problems.append((lib, member, sym))
    names = demangle({s for _, _, s in problems} | {s for syms in defined.values() for s in syms})
    out = []
    for lib, member, sym in problems:
        where = ", ".join("%s (layer %d)" % (o, libraries[o]) for o in owners[sym])
        out.append("UNDEFINED  %s (layer %d): %s needs %s, defined in %s"
                   % (lib, libraries[lib], member, names.get(sym, sym), where))

    # Declarations in a folder's headers of what only a library above it (or beside it) defines.
    strong_above = defaultdict(set)  # plain name -> libraries that define it strongly
    for lib, syms in defined.items():
        for s, typ in syms.items():
            if typ in STRONG:
                name = plain_name(names.get(s, s))
                if name:
                    strong_above[name].add(lib)
    plain_defined = defaultdict(set)
    for lib, syms in defined.items():
        for s in syms:
            name = plain_name(names.get(s, s))
            if name:
                plain_defined[name].add(lib)
    for folder in sorted(layer_of):
        lib = library_of[folder]
        if lib not in archives:
            continue
        n = layer_of[folder]
        allowed = {lib} | {l for l in libraries if libraries[l] < n}
        base = os.path.join(ROOT, "src", folder)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp")):
                    continue
                path = os.path.join(dirpath, name)
                for qname, line in header_declarations(path):
                    libs = strong_above.get(qname)
                    if not libs or plain_defined[qname] & allowed:
                        continue
                    where = ", ".join("%s (layer %d)" % (o, libraries[o]) for o in sorted(libs))
                    out.append("DECLARED   %s:%d declares %s, defined only in %s"
                               % (os.path.relpath(path, ROOT), line, qname, where))
    return out, len(archives)


def main(argv):
    build = None
    if len(argv) >= 2 and argv[0] == "--build":
        build = argv[1]
    elif argv:
        print("usage: scripts/check-includes [--build DIR]", file=sys.stderr)
        return 2
    layer_of, library_of, libraries = read_layers()
    if not layer_of:
        print("check-includes: no layer table found in README.md", file=sys.stderr)
        return 2
    status = 0
    for d in sorted(os.listdir(os.path.join(ROOT, "src"))):
        if os.path.isdir(os.path.join(ROOT, "src", d)) and d not in layer_of:
            print("check-includes: src/%s has no layer in README.md" % d, file=sys.stderr)
            status = 1
    problems, excepted, counts = check_includes(layer_of, library_of)
    for line in problems + excepted:
        print(line, file=sys.stderr)
    summary = "check-includes: %d upward includes, %d between libraries of one layer, %d into tests, %d listed exceptions" % (
        counts["UPWARD"], counts["SIDEWAYS"], counts["INTO-TESTS"], len(excepted))
    if problems:
        status = 1
    if build:
        found, checked = check_symbols(build, layer_of, library_of, libraries)
        for line in found:
            print(line, file=sys.stderr)
        undefined = sum(1 for l in found if l.startswith("UNDEFINED"))
        declared = sum(1 for l in found if l.startswith("DECLARED"))
        other = len(found) - undefined - declared
        summary += "; %d libraries each linked whole over the layers below: %d undefined, %d declared above" % (
            checked, undefined, declared)
        if found:
            status = 1
        if other:
            status = 2
    print(summary)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
