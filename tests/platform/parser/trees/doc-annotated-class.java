/** d */
@A
class C {}
