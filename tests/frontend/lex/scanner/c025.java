//// four
/// a
  ///b
int x;