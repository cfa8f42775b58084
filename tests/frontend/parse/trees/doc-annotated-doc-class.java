/** d */
@A
/** e */
class C {}
