/** a */
/// b
class C {}
