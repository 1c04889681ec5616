#!/usr/bin/env python3
"""Fails when portable code can reach the platform.

Every folder named core/ of a component holds code that is built natively and under the fuzzers as
well as into the deliverables, so it may include only the C and C++ standard headers and other core/
headers. Quoted includes are followed through every core/ folder, so a core file that reaches
<windows.h> through a header of the project is caught as surely as one that names it.

    check-core-portable.py SOURCE_ROOT [GENERATED_HEADER_FOLDER...]
"""
import os
import re
import sys

STANDARD = set("""
assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdalign.h
stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
algorithm array atomic bitset cassert cctype cerrno cfloat cinttypes climits cmath cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cwchar deque functional initializer_list iterator limits list
map memory new numeric optional set string string_view tuple type_traits unordered_map unordered_set
utility vector
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = (".c", ".cpp", ".h")


def core_folders(root):
    for top in sorted(os.listdir(root)):
        folder = os.path.join(root, top, "core")
        if os.path.isdir(folder):
            yield folder


def main(root, generated=()):
    folders = list(core_folders(root))
    if not folders:
        print(f"no core/ folder under {root}")
        return 1
    headers = {}
    files = []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if name.endswith(SOURCES):
                path = os.path.join(folder, name)
                files.append(path)
                if name.endswith(".h"):
                    headers.setdefault(name, path)
    # Headers that configuring writes from the tree's text tables count as core/ headers, and are
    # followed as they are.
    for folder in generated:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".h"):
                headers.setdefault(name, os.path.join(folder, name))

    problems = []
    for start in files:
        # Breadth first, so that the chain printed is the shortest way to the platform.
        chains = {start: [start]}
        queue = [start]
        while queue:
            path = queue.pop(0)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for kind, name in INCLUDE.findall(text):
                chain = chains[path]
                here = os.path.join(os.path.dirname(path), name)
                if kind == '"' and os.path.exists(here):
                    target = here
                elif kind == '"' and name in headers:
                    target = headers[name]
                elif kind == "<" and name in STANDARD:
                    continue
                else:
                    shown = " -> ".join(os.path.relpath(p, root) for p in chain)
                    spelled = f"<{name}>" if kind == "<" else f'"{name}"'
                    problems.append(f"{shown} includes {spelled}, which is neither a standard header "
                                    "nor a core/ header")
                    continue
                if target not in chains:
                    chains[target] = chain + [target]
                    queue.append(target)

    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        return 1
    print(f"{len(files)} files in {len(folders)} core/ folders reach only standard and core/ headers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
