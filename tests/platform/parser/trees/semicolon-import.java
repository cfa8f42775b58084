;
import a.B;
