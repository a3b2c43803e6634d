# Prints the benchmark table (Markdown) from Google Benchmark JSON files
# (run with repetitions; the median of each run is used, with its
# coefficient of variation) and from a callgrind summary file (*.callgrind:
# lines "<backend> <side> <pairs> <total> <fake> <own>").
#   awk -f format-table.awk fake.json mesa.json pairs.callgrind

function toNs(value, unit) {
    if (unit == "us") return value * 1e3
    if (unit == "ms") return value * 1e6
    if (unit == "s") return value * 1e9
    return value + 0
}
function jsonValue(line,    v) {
    v = line
    sub(/^[^:]*:[ ]*/, "", v)
    sub(/,[ ]*$/, "", v)
    gsub(/"/, "", v)
    return v
}
function time(ns) {
    if (ns == "") return "n/a"
    if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
    if (ns >= 1e4) return sprintf("%.1f us", ns / 1e3)
    return sprintf("%.0f ns", ns)
}
function spread(run) {
    return (run in cv) ? sprintf(" (cv %.1f%%)", cv[run] * 100) : ""
}
function ratio(a, b) {
    return (a == "" || b == "" || b == 0) ? "" : a / b
}
function verdict(value, limit) {
    if (value == "") return "not measured"
    if (value <= limit) return "met"
    return sprintf("missed by %.1f%%", (value / limit - 1) * 100)
}
function timeRow(item, what, lib, ref, limit,    r) {
    r = ratio(median[lib], median[ref])
    printf "| %s | %s | %s%s | %s%s | %s | %s | %s |\n", item, what, time(median[lib]), spread(lib),
           time(median[ref]), spread(ref), (r == "" ? "n/a" : sprintf("%.3f", r)),
           (limit == "" ? "none" : "<= " limit), (limit == "" ? "-" : verdict(r, limit))
}
# Both sides timed alternately inside each iteration of one benchmark.
function pairedRow(item, what, run, limit,    r) {
    r = (run in pairedRatio) ? pairedRatio[run] : ""
    printf "| %s | %s | %s | %s | %s | %s | %s |\n", item, what,
           (r == "" ? "n/a" : time(pairedLibrary[run])), (r == "" ? "n/a" : time(pairedReference[run])),
           (r == "" ? "n/a" : sprintf("%.3f%s", r, (run in ratioCv) ? sprintf(" (cv %.1f%%)", ratioCv[run] * 100) : "")),
           (limit == "" ? "none" : "<= " limit), (limit == "" ? "-" : verdict(r, limit))
}
function countRow(item, what, value, shown,    v) {
    v = (value == "") ? "n/a" : shown
    printf "| %s | %s | %s | - | - | 0 | %s |\n", item, what, v,
           (value == "" ? "not measured" : (value + 0 == 0 ? "met" : "missed"))
}

FILENAME ~ /\.callgrind$/ {
    key = $1 "/" $2
    pairs[key] = $3; total[key] = $4; fake[key] = $5; own[key] = $6
    next
}
/^[ ]*{[ ]*$/ { run = ""; aggregate = ""; unit = "ns"; delete fields; next }
/"run_name":/ { run = jsonValue($0); next }
/"aggregate_name":/ { aggregate = jsonValue($0); next }
/"time_unit":/ { unit = jsonValue($0); next }
/"real_time":|"allocs_per_pair":|"programs_built":|"library_ns":|"reference_ns":|"ratio":/ {
    name = $0
    sub(/^[ ]*"/, "", name)
    sub(/".*/, "", name)
    fields[name] = jsonValue($0)
    next
}
/^[ ]*}[,]?[ ]*$/ {
    if (run != "" && aggregate == "median") {
        median[run] = toNs(fields["real_time"], unit)
        if ("allocs_per_pair" in fields) allocs[run] = fields["allocs_per_pair"]
        if ("programs_built" in fields) built[run] = fields["programs_built"]
        if ("ratio" in fields) {
            pairedLibrary[run] = fields["library_ns"] + 0
            pairedReference[run] = fields["reference_ns"] + 0
            pairedRatio[run] = fields["ratio"] + 0
        }
    } else if (run != "" && aggregate == "cv") {
        cv[run] = fields["real_time"]
        if ("ratio" in fields) ratioCv[run] = fields["ratio"]
    }
    run = ""
    next
}

END {
    print "| item | measurement | library | reference | ratio | target | result |"
    print "|---|---|---|---|---|---|---|"
    pairedRow("2a", "GLSL `begin` + `end` (with the shadow, steady state), bare fake OpenGL, next to the same-calls ideal",
              "fake/glsl/paired/manual_time", "1.10")
    pairedRow("2a", "Cg `begin` + `end`, bare fake OpenGL and Cg stand-in, next to the same-calls ideal",
              "fake/cg/paired/manual_time", "1.10")
    pairedRow("2b", "Mesa frame of 1,000 meshes, each in its own `begin`/`end`, next to the hand-written loop",
              "mesa/frame_1000_meshes/manual_time", "1.05")
    pairedRow("2b", "the same frame, next to the hand-written loop that also makes the object's read-back calls",
              "mesa/frame_1000_meshes_vs_hand_with_read_back/manual_time", "")
    split("glsl cg", backends, " ")
    label["glsl"] = "GLSL"
    label["cg"] = "Cg"
    for (i = 1; i <= 2; ++i) {
        b = backends[i]
        lib = "fake/" b "/library"
        ref = "fake/" b "/ideal"
        if ((lib in allocs) && (ref in allocs)) {
            d = allocs[lib] - allocs[ref]
            countRow("2c", label[b] " heap allocations per `begin` + `end`, the library's own (library " \
                     sprintf("%g", allocs[lib]) " minus ideal " sprintf("%g", allocs[ref]) \
                     ": the fakes allocate the same on both sides)", d, sprintf("%g", d))
        } else {
            countRow("2c", label[b] " heap allocations per `begin` + `end`", "", "")
        }
    }
    b = built["fake/glsl/two_contexts_1000_switches"]
    countRow("2d", "GLSL programs built during 1,000 context switches after each context's first build (fake)",
             b, sprintf("%g", b))
    b = built["fake/cg/two_contexts_1000_switches"]
    countRow("2d", "Cg programs built during 1,000 context switches (fake, Cg stand-in)", b, sprintf("%g", b))
    b = built["mesa/two_contexts_1000_switches/real_time"]
    countRow("2d", "GLSL programs built during 1,000 context switches (Mesa, live program objects)",
             b, sprintf("%g", b))
    pairedRow("2d", "Mesa: `begin` right after a context switch, next to one without",
              "mesa/begin_after_switch/manual_time", "")
    pairedRow("2d", "fake: GLSL `begin` + `end` right after a context switch, next to one without",
              "fake/glsl/pair_after_switch/manual_time", "")
    pairedRow("2d", "fake: Cg `begin` + `end` right after a context switch, next to one without",
              "fake/cg/pair_after_switch/manual_time", "")
    pairedRow("2e", "`initialize` on Mesa, next to reading, compiling and linking the same sources by hand",
              "mesa/initialize/manual_time", "1.05")
    print ""
    print "| item | instructions per `begin` + `end` (callgrind) | library | ideal | library - ideal | library / ideal |"
    print "|---|---|---|---|---|---|"
    for (i = 1; i <= 2; ++i) {
        b = backends[i]
        lib = b "/library"
        ref = b "/ideal"
        if (!(lib in own) || !(ref in own)) {
            printf "| 3 | %s: not measured | | | | |\n", label[b]
            continue
        }
        printf "| 3 | %s: own instructions, the fakes' excluded (as against an OpenGL whose functions cost nothing) | %d | %d | %d | %.2f |\n", label[b],
               own[lib] / pairs[lib], own[ref] / pairs[ref], own[lib] / pairs[lib] - own[ref] / pairs[ref], own[lib] / own[ref]
        printf "| 3 | %s: in the fakes (the same calls on both sides) | %d | %d | %d | %.3f |\n", label[b],
               fake[lib] / pairs[lib], fake[ref] / pairs[ref], fake[lib] / pairs[lib] - fake[ref] / pairs[ref], fake[lib] / fake[ref]
        printf "| 3 | %s: all (as against the bare fakes) | %d | %d | %d | %.3f |\n", label[b],
               total[lib] / pairs[lib], total[ref] / pairs[ref], total[lib] / pairs[lib] - total[ref] / pairs[ref], total[lib] / total[ref]
    }
}
