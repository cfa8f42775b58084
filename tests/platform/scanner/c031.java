// a
/// b
x