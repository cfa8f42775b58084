/** d */
class C {}
