# Splits the instructions of a callgrind profile into those spent in the
# fakes and the rest: the fakes are the fake OpenGL and window system
# (linked into the program, told by their names) and the Cg runtime
# stand-in (libCg.so and libCgGL.so, told by their object). Their share is
# the inclusive cost of every call edge from a function that is not a fake
# into one that is. Prints "total fake own".

# Template instances carry their return type in front ("void fakegl::...").
function isFake(name, object) {
    if (object ~ /\/libCg(GL)?\.so/) {
        return 1
    }
    sub(/^[A-Za-z_][A-Za-z0-9_:<>,*&]* /, "", name)
    return name ~ /^gl[A-Z]/ || name ~ /^glu[A-Z]/ || name ~ /^(fakegl|platform)::/
}
/^summary:/ { total = $2 }
/^totals:/ { if (total == "") total = $2 }
/^ob=/ { object = expand(substr($0, 4), objects); next }
/^fn=/ { callerFake = isFake(expand(substr($0, 4), functions), object); next }
/^cob=/ { calleeObject = expand(substr($0, 5), objects); haveCalleeObject = 1; next }
/^cfn=/ {
    calleeFake = isFake(expand(substr($0, 5), functions), haveCalleeObject ? calleeObject : object)
    haveCalleeObject = 0
    next
}
/^calls=/ { pendingCall = 1; next }
pendingCall && /^[-+*0-9]/ {
    pendingCall = 0
    if (!callerFake && calleeFake) {
        fake += $NF
    }
    next
}
END { printf "%d %d %d\n", total, fake, total - fake }
