/** d */
import a.B;
@A
enum E {}
