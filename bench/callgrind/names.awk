# Callgrind's compressed names, shared by the split scripts (given first:
# awk -f names.awk -f split.awk). "(id) text" defines a compressed name,
# "(id)" refers to one; expand gives the text and keeps the table.
function expand(name, table,    id, rest) {
    if (match(name, /^\([0-9]+\)/)) {
        id = substr(name, 2, RLENGTH - 2)
        rest = substr(name, RLENGTH + 2)
        if (rest != "") {
            table[id] = rest
        }
        return table[id]
    }
    return name
}
