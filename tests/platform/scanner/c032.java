/// a
// b
x