/// d
import a.B;
@A
class C {}
