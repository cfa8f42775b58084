/** d */
class C {}
/** e */
class D {}
