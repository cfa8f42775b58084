/** d */
import a.B;
void main() {}
