/** d */
import a.B;
/** e */
@A
void main() {}
