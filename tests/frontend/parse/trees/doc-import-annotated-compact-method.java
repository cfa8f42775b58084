/** d */
import a.B;
@A
void main() {}
