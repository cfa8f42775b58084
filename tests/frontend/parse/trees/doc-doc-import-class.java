/** d */ /** e */
import a.B;
class C {}
