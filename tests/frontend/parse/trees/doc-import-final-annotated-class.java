/** d */
import a.B;
final @A class C {}
