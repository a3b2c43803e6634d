# Splits the instructions of a callgrind profile of tqs_bench_cg_pairs into
# four columns: the program's own code (the plug-in or the hand-made calls,
# with the C and C++ runtimes they call), the Cg runtime (libCg, libCgGL),
# the legacy-GL layer (its libGL.so.1 under legacy-gl/) and the driver
# (OpenGL, EGL and everything they reach, as split-driver.awk counts it).
# A column's share is the inclusive cost of the call edges into it from
# outside it, less the inclusive cost of its own edges into the columns
# after it (runtime, then layer, then driver); the C runtime counts with
# whoever calls it. Prints "total own runtime layer driver runtimeCalls
# glCalls", glCalls being the calls into the layer or the driver from the
# program or the runtime.

function kind(object) {
    if (object ~ /\/legacy-gl\//) return "layer"
    if (object ~ /\/libCg(GL)?\.so/) return "runtime"
    if (object == "???" || object ~ /\/lib(OpenGL|GL|GLX|GLdispatch|GLX_mesa|EGL|EGL_mesa|gallium|glapi|LLVM|X11|xcb|drm|gbm|wayland|expat|z|zstd)[^\/]*\.so/ ||
        object ~ /\/dri\//) return "driver"
    return "own"
}
function rank(k) { return k == "own" ? 0 : (k == "runtime" ? 1 : (k == "layer" ? 2 : 3)) }
/^summary:/ { total = $2 }
/^totals:/ { if (total == "") total = $2 }
/^ob=/ { object = expand(substr($0, 4), objects); next }
/^fn=/ { caller = kind(object); next }
/^cob=/ { calleeObject = expand(substr($0, 5), objects); haveCalleeObject = 1; next }
/^cfn=/ {
    callee = kind(haveCalleeObject ? calleeObject : object)
    haveCalleeObject = 0
    next
}
/^calls=/ { pendingCall = 1; callCount = substr($1, 7) + 0; next }
pendingCall && /^[-+*0-9]/ {
    pendingCall = 0
    if (callee != caller && callee != "own") {
        into[callee] += $NF
        if (rank(callee) > rank(caller) && caller != "own") out[caller] += $NF
        if (callee == "runtime" && caller == "own") runtimeCalls += callCount
        if ((callee == "layer" || callee == "driver") && rank(caller) < 2) glCalls += callCount
    }
    next
}
END {
    runtime = into["runtime"] - out["runtime"]
    layer = into["layer"] - out["layer"]
    driver = into["driver"] - out["driver"]
    printf "%d %d %d %d %d %d %d\n", total, total - runtime - layer - driver, runtime, layer,
        driver, runtimeCalls, glCalls
}
