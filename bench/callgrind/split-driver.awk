# Splits the instructions of a callgrind profile of tqs_bench_mesa_pairs into
# the driver's (OpenGL, EGL and everything they reach: GLVND, Mesa, LLVM,
# X) and the rest (the program's own code: the library or the minimal
# sequence, with the C and C++ runtimes it calls). The driver's share is the
# inclusive cost of every call edge from a function outside the driver into
# one inside; the calls on those edges are the calls into the driver.
# Prints "total driver own calls".

# "???" is code without an object: GLVND's dispatch stubs, made at run time.
function inDriver(object) {
    return object == "???" || object ~ /\/lib(OpenGL|GL|GLX|GLdispatch|GLX_mesa|EGL|EGL_mesa|gallium|glapi|LLVM|X11|xcb|drm|gbm|wayland|expat|z|zstd)[^\/]*\.so/ ||
           object ~ /\/dri\//
}
/^summary:/ { total = $2 }
/^totals:/ { if (total == "") total = $2 }
/^ob=/ { object = expand(substr($0, 4), objects); next }
/^fn=/ { callerDriver = inDriver(object); next }
/^cob=/ { calleeObject = expand(substr($0, 5), objects); haveCalleeObject = 1; next }
/^cfn=/ {
    calleeDriver = inDriver(haveCalleeObject ? calleeObject : object)
    haveCalleeObject = 0
    next
}
/^calls=/ { pendingCall = 1; callCount = substr($1, 7) + 0; next }
pendingCall && /^[-+*0-9]/ {
    pendingCall = 0
    if (!callerDriver && calleeDriver) {
        driver += $NF
        calls += callCount
    }
    next
}
END { printf "%d %d %d %d\n", total, driver, total - driver, calls }
