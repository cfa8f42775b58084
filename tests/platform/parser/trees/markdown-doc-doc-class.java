/// a
/** b */
class C {}
